// SPDX-License-Identifier: GPL-3.0-or-later
// The window "Картотека" while it reads an archive: when the first row shows, when the last one
// does, every gap of over 16 ms between two events of its thread while it reads and in the 1.5 s
// after (the target: none), and the peak memory against the window's before it read; then a word of search
// typed letter by letter, against a bare line edit, and what drawing the table's rows costs; with pictures of
// the window mid-scan and after a search, at its start size and its minimum size, for a person to look at.
//   bench_cardwindow [DIR] [--shots OUTDIR]   (DIR as bench_archive makes it; run it twice: the
//   second opening shows the records the first one kept)
#include "cardindex.h"
#include "cardindexmodel.h"
#include "cardindexwindow.h"
#include "prompts.h"

#include <QAbstractEventDispatcher>
#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString dir = args.size() > 1 && !args[1].startsWith(u'-') ? args[1] : "/dev/shm/orvalis-archive";
    const qsizetype shotsAt = args.indexOf("--shots");
    const QString shots = shotsAt > 0 ? args.value(shotsAt + 1) : QString();
    if (!QFileInfo(dir).isDir()) {
        std::printf("no archive in %s: run bench_archive first\n", qPrintable(dir));
        return 2;
    }
    DesktopPrompts prompts;
    TCardIndex window(&prompts, {[](const QString &) {}, [](const QString &) {}});
    window.show();
    const auto shoot = [&](const QString &name) {
        if (shots.isEmpty())
            return;
        QDir().mkpath(shots);
        window.grab().save(QDir(shots).filePath(name + ".png"));
    };

    // A tick every 2 ms: the gap between two of them is how long the thread did not answer.
    QElapsedTimer clock;
    qint64 last = 0, worst = 0, worstAfter = 0, finishedAt = -1, firstRowAt = -1;
    int gaps = 0, gapsAfter = 0; // of over 16 ms, while reading and after it
    QTimer ticks;
    ticks.setInterval(2);
    ticks.setTimerType(Qt::PreciseTimer);
    QObject::connect(&ticks, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        const qint64 gap = now - last;
        const bool after = finishedAt >= 0;
        (after ? worstAfter : worst) = std::max(after ? worstAfter : worst, gap);
        if (gap > 16) {
            ++(after ? gapsAfter : gaps);
            std::fprintf(stderr, "a gap of %lld ms at %lld ms, %d files read%s\n", qlonglong(gap),
                         qlonglong(now), window.index()->count(), after ? ", after the reading" : "");
        }
        last = now;
    });
    const auto firstRow = [&] {
        if (firstRowAt < 0 && window.model()->rowCount() > 0 && clock.isValid())
            firstRowAt = clock.elapsed();
    };
    QObject::connect(window.model(), &QAbstractItemModel::rowsInserted, firstRow);
    QObject::connect(window.model(), &QAbstractItemModel::modelReset, firstRow);
    const auto peakKiB = [] {
        struct rusage usage;
        ::getrusage(RUSAGE_SELF, &usage);
        return qlonglong(usage.ru_maxrss);
    };
    qlonglong emptyKiB = 0;
    bool shotMidScan = false;
    QObject::connect(window.index(), &CardIndex::progress, [&](int done, int total) {
        if (!shotMidScan && total > 0 && done * 2 >= total) {
            shotMidScan = true;
            shoot("mid-scan");
            const QSize start = window.size();
            window.resize(window.minimumSize());
            shoot("mid-scan-minimum");
            window.resize(start);
            last = clock.elapsed(); // a picture is no part of the scan
        }
    });
    std::function<void()> measureTyping;
    QObject::connect(window.index(), &CardIndex::scanFinished, &app, [&] {
        if (finishedAt >= 0)
            return; // a check after the first reading
        finishedAt = clock.elapsed();
        // The ticks go on for 1.5 s: what the window does once the reading has ended counts too.
        QTimer::singleShot(1500, &app, [&] {
            ticks.stop();
            std::printf("%d files: the first row at %lld ms, all rows at %lld ms (%.1f µs a file)\n",
                        window.index()->count(), qlonglong(firstRowAt), qlonglong(finishedAt),
                        1000.0 * double(finishedAt) / std::max(1, window.index()->count()));
            std::printf("the longest gap between two events: %lld ms while reading (%d over 16 ms), %lld ms "
                        "in the 1.5 s after (%d over 16 ms); target none over 16\n",
                        qlonglong(worst), gaps, qlonglong(worstAfter), gapsAfter);
            std::printf("peak memory %.1f MiB, the window before reading %.1f MiB\n",
                        double(peakKiB()) / 1024, double(emptyKiB) / 1024);
            std::fflush(stdout);
            shoot("finished");
            // Typed from an event loop's turn of its own, as keys come, not from within the
            // signal: its sender may be a posted event, in which a nested processEvents() delivers
            // none.
            QTimer::singleShot(0, &app, [&] { measureTyping(); });
        });
    });
    measureTyping = [&] {
        // A word of search typed letter by letter; each letter timed until its window has drawn
        // what changed (until the event loop has nothing more due: the window's own updates,
        // each drawn once); against a bare line edit whose label shows what is typed.
        // Between two words, until the last one's drawing and animations (the clear button
        // fades) are over, so that no window's leftover work is timed as the other's letter.
        const auto settle = [] {
            QEventLoop idle;
            QTimer::singleShot(500, &idle, &QEventLoop::quit);
            idle.exec();
        };
        const auto typing = [&settle](QLineEdit *edit, std::vector<double> *ms) {
            const QString word = "кузнецов";
            for (qsizetype n = 1; n <= word.size(); ++n) {
                QElapsedTimer key;
                key.start();
                edit->setText(word.left(n));
                while (QAbstractEventDispatcher::instance()->processEvents(QEventLoop::AllEvents)) {
                } // until nothing more is due
                ms->push_back(double(key.nsecsElapsed()) / 1e6);
            }
            edit->clear();
            settle();
        };
        QWidget bare;
        auto *bareEdit = new QLineEdit(&bare);
        auto *bareLabel = new QLabel(&bare);
        bareLabel->move(0, 40);
        bareLabel->resize(400, 30);
        QObject::connect(bareEdit, &QLineEdit::textChanged, bareLabel, &QLabel::setText);
        bare.resize(window.size());
        bare.show();
        settle(); // shown, laid out and drawn before the first letter, as ours is
        std::vector<double> theirs, ours;
        for (int round = 0; round < 3; ++round) {
            typing(bareEdit, &theirs);
            typing(window.findChild<QLineEdit *>("SearchEdit"), &ours);
        }
        const auto slowest = [](const std::vector<double> &ms) {
            return *std::max_element(ms.begin(), ms.end());
        };
        const auto median = [](std::vector<double> ms) {
            std::nth_element(ms.begin(), ms.begin() + ms.size() / 2, ms.end());
            return ms[ms.size() / 2];
        };
        std::printf(
            "search over %d rows, %zu letters: the slowest %.2f ms, the median %.2f ms; a bare line edit "
            "%.2f and %.2f ms (%.1f and %.1f times, target at most 1.2)\n",
            window.index()->count(), ours.size(), slowest(ours), median(ours), slowest(theirs),
            median(theirs), slowest(ours) / slowest(theirs), median(ours) / median(theirs));
        // What drawing the rows costs at all: the table drawn again as it stands, its texts laid
        // out already, the floor of any letter that changes what it shows.
        QWidget *rows = window.findChild<QAbstractItemView *>("Table")->viewport();
        QElapsedTimer drawing;
        drawing.start();
        constexpr int kDrawings = 50;
        for (int i = 0; i < kDrawings; ++i)
            rows->repaint();
        std::printf("the table's rows drawn again as they stand: %.2f ms\n",
                    double(drawing.nsecsElapsed()) / 1e6 / kDrawings);
        window.findChild<QLineEdit *>("SearchEdit")->setText("кузнецов озёрная");
        shoot("search");
        window.resize(window.minimumSize());
        shoot("search-minimum");
        app.exit(std::max(worst, worstAfter) <= 50 ? 0 : 1);
    };
    // The scan starts once the window is on the screen and drawn, as it is in use.
    QTimer::singleShot(500, [&] {
        emptyKiB = peakKiB();
        clock.start();
        ticks.start();
        window.setFolder(dir);
    });
    return QApplication::exec();
}
