// SPDX-License-Identifier: GPL-3.0-or-later
// Printing, print preview and export of the open characteristic as a document.
#pragma once

#include "characteristic.h"

class Prompts;
class QFileDialog;
class QWidget;

namespace documents {

void print(QWidget *parent, Prompts *prompts, const TCharacteristic &c);
void preview(QWidget *parent, Prompts *prompts, const TCharacteristic &c);
// Asks for a file (PDF, ODF text or HTML) through *dialog, made at the first use.
void exportTo(QWidget *parent, Prompts *prompts, const TCharacteristic &c, QFileDialog **dialog);

} // namespace documents
