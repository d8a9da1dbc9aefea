// SPDX-License-Identifier: GPL-3.0-or-later
// SIGTERM, SIGHUP and SIGINT (logout, shutdown, "systemctl --user stop", a closed terminal,
// Ctrl+C) told to the event loop, where the program can end as it does on "Выход".
#pragma once

#include <QObject>

class QSocketNotifier;

class EndSignals : public QObject
{
    Q_OBJECT

public:
    // One at a time: the handler writes into one pipe.
    explicit EndSignals(QObject *parent = nullptr);
    ~EndSignals() override;

Q_SIGNALS:
    // On the event loop's thread, once per signal that came.
    void arrived(int signalNumber);

private:
    void readPipe();

    QSocketNotifier *m_notifier = nullptr;
};
