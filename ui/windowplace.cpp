// SPDX-License-Identifier: GPL-3.0-or-later
#include "windowplace.h"

#include "settings.h"

#include <QMainWindow>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>

namespace windowplace {

namespace {
// Sizes and centres the main window, then applies the geometry saved under these two names in the
// user's settings. keep() writes what place() reads, so both must use the same names.
const QString kSection = QStringLiteral("window");
const QString kKey = QStringLiteral("geometry");
} // namespace

void place(QMainWindow *window, const QSize &client, const QSize &minimum)
{
    const QSize whole(client.width(), client.height() + window->menuBar()->sizeHint().height() +
                                          window->statusBar()->sizeHint().height());
    window->setMinimumSize(minimum.expandedTo(window->minimumSizeHint()));
    window->resize(whole.expandedTo(window->minimumSize()));
    if (const QScreen *screen = window->screen()) {
        QRect r = window->frameGeometry();
        r.moveCenter(screen->availableGeometry().center());
        window->move(r.topLeft());
    }
    // Comes last so that a saved place overrides the centred one; with no saved bytes
    // restoreGeometry() changes nothing and the default stays.
    window->restoreGeometry(orvalis::userSettings().bytes(kSection, kKey));
}

void keep(const QMainWindow *window)
{
    orvalis::userSettings().setBytes(kSection, kKey, window->saveGeometry());
}

} // namespace windowplace
