// SPDX-License-Identifier: GPL-3.0-or-later
// The program's windows shown with scripted prompts, as each window test starts them.
#pragma once

#include "program.h"
#include "scriptedprompts.h"

#include <QTest>

#include <memory>

struct RunningProgram
{
    std::unique_ptr<ScriptedPrompts> prompts;
    std::unique_ptr<Program> program;

    void start()
    {
        prompts = std::make_unique<ScriptedPrompts>();
        program = std::make_unique<Program>(prompts.get());
        program->form1.show();
        QVERIFY(QTest::qWaitForWindowExposed(&program->form1));
    }
    // Every prompt must have had its scripted answer.
    void stop()
    {
        QVERIFY2(prompts->unexpected.isEmpty(), qPrintable(prompts->unexpected.join(", ")));
        program.reset();
        prompts.reset();
    }
};
