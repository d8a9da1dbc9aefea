// SPDX-License-Identifier: GPL-3.0-or-later
// The window waiting for file work off its thread.
#include "filewait.h"

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QProgressDialog>
#include <QTimer>
#include <QWidget>

#include <limits>

namespace filewait {

namespace {

int showAfter = kShowAfter;
int cancelAfter = kCancelAfter;

// Holds back the user's input to the waiting window (the box is a window of its own): nothing
// is typed into a record that is being saved or replaced, and the window is not closed under it.
class InputBlock : public QObject
{
public:
    explicit InputBlock(QWidget *window) : m_window(window) { qApp->installEventFilter(this); }
    ~InputBlock() override { qApp->removeEventFilter(this); }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!watched->isWidgetType() || static_cast<QWidget *>(watched)->window() != m_window)
            return false;
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::Shortcut:
        case QEvent::ShortcutOverride:
        case QEvent::Wheel:
        case QEvent::Drop:
        case QEvent::TouchBegin:
            return true;
        case QEvent::Close:
            event->ignore();
            return true;
        default:
            return false;
        }
    }

private:
    QWidget *m_window;
};

} // namespace

void setDelays(int show, int cancel)
{
    showAfter = show;
    cancelAfter = cancel;
}

struct Wait::Private
{
    QWidget *window = nullptr;
    QString text;
    QEventLoop loop;
    bool finished = false;
};

Wait::Wait(QWidget *window, const QString &text) : d(new Private)
{
    d->window = window ? window->window() : nullptr;
    d->text = text;
}

Wait::~Wait()
{
    delete d;
}

void Wait::finish()
{
    d->finished = true;
    d->loop.quit();
}

bool Wait::exec()
{
    if (d->finished)
        return true;
    InputBlock block(d->window);
    QProgressDialog box(d->text, QString(), 0, 0, d->window);
    box.setObjectName(QStringLiteral("WaitDialog"));
    box.setWindowTitle(QApplication::applicationDisplayName());
    box.setWindowModality(Qt::WindowModal);
    box.setAutoReset(false);
    box.setAutoClose(false);
    box.setMinimumDuration(std::numeric_limits<int>::max()); // shown by the timer below alone
    box.setCancelButton(nullptr);
    bool cancellable = false;
    bool cancelled = false;
    QTimer show;
    show.setSingleShot(true);
    QObject::connect(&show, &QTimer::timeout, &box, [&] { box.show(); });
    QTimer offerCancel;
    offerCancel.setSingleShot(true);
    QObject::connect(&offerCancel, &QTimer::timeout, &box, [&] {
        cancellable = true;
        box.setCancelButtonText(QCoreApplication::translate("filewait", "Отмена"));
    });
    QObject::connect(&box, &QProgressDialog::canceled, &box, [&] {
        if (!cancellable) {
            box.show(); // Escape before «Отмена» is offered: the box stays
            return;
        }
        cancelled = true;
        d->loop.quit();
    });
    QObject::connect(&box, &QDialog::rejected, &box, [&] {
        if (cancellable) {
            cancelled = true;
            d->loop.quit();
        } else if (!d->finished) {
            box.show();
        }
    });
    show.start(showAfter);
    offerCancel.start(showAfter + cancelAfter);
    d->loop.exec();
    return d->finished; // a result that came with «Отмена» is a result all the same
}

} // namespace filewait
