// SPDX-License-Identifier: GPL-3.0-or-later
// TForm2: composes a birth date whose day, month or year may be unknown.
#include "Unit2.h"
#include "ui_Unit2.h"

#include "prompts.h"
#include "textforms.h"

#include <QShowEvent>

// Keeps three parallel groups (year, month, day) and the composed text in Edit1 in step, in both
// directions. A move of a track bar or spin ends in trackBarChange and a press of "?" in
// unknownClick; both finish with ref_date, which rebuilds Edit1 from the three value edits. The
// other way, showEvent runs FormShow, which cuts Edit1 back into the groups, so setResult has to
// be called before the dialog is shown.
TForm2::TForm2(Prompts *prompts, QWidget *parent)
    : TFixedDialog(FirstPlace::OnParent, parent), ui(new Ui::TForm2), m_prompts(prompts)
{
    ui->setupUi(this);
    m_groups[Year] = {ui->Edit2, ui->UpDown1, ui->Button3, ui->TrackBar1, QStringLiteral("????"), 0};
    m_groups[Month] = {ui->Edit3, ui->UpDown2, ui->Button4, ui->TrackBar2, QStringLiteral("??"), 2};
    m_groups[Day] = {ui->Edit4, ui->UpDown3, ui->Button5, ui->TrackBar3, QStringLiteral("??"), 2};
    // The rows follow the enum order Year, Month, Day, as m_groups does, since one index serves
    // both.
    const struct
    {
        int minimum, maximum, start;
    } ranges[3] = {{1900, 2050, 1900}, {1, 12, 12}, {1, 31, 31}};
    for (int i = 0; i < 3; ++i) {
        // The lambdas below capture this reference; it stays good after the loop because it names
        // an element of the member array, not a local.
        Group &g = m_groups[i];
        g.track->setRange(ranges[i].minimum, ranges[i].maximum);
        g.track->setValue(ranges[i].start);
        g.spin->setRange(ranges[i].minimum, ranges[i].maximum);
        g.spin->setPosition(ranges[i].start);
        connect(g.track, &TTrackBar::userChanged, this, [this, &g] { trackBarChange(g); });
        connect(g.unknown, &QPushButton::clicked, this, [this, &g] { unknownClick(g); });
        connect(g.spin, &TUpDown::stepped, this, [this, &g] { upDownChanging(g); });
    }
    connect(ui->Button1, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->Button2, &QPushButton::clicked, this, &QDialog::reject);
    fixSize();
}

TForm2::~TForm2()
{
    delete ui;
}

void TForm2::setResult(const QString &text)
{
    ui->Edit1->setText(text);
}

QString TForm2::result() const
{
    return ui->Edit1->text();
}

void TForm2::showEvent(QShowEvent *event)
{
    TFixedDialog::showEvent(event);
    // A spontaneous show comes from the window system, for instance after minimising; it must not
    // reload the groups.
    if (!event->spontaneous())
        FormShow();
}

QString TForm2::valueText(const Group &g, int value) const
{
    // Width 2 turns 5 into "05"; width 0 pads nothing, and longer text is not cut.
    return QString::number(value).rightJustified(g.width, u'0');
}

void TForm2::ref_date()
{
    ui->Edit1->setText(m_groups[Day].edit->text() + u'/' + m_groups[Month].edit->text() + u'/' +
                       m_groups[Year].edit->text());
}

void TForm2::trackBarChange(Group &g)
{
    g.edit->setText(valueText(g, g.track->value()));
    g.spin->setPosition(g.track->value());
    g.unknown->setChecked(false);
    ref_date();
}

void TForm2::unknownClick(Group &g)
{
    g.edit->setText(g.marker);
    g.unknown->setChecked(true); // stays pressed until the track bar or the spin releases it
    ref_date();
}

void TForm2::upDownChanging(Group &g)
{
    // The track bar goes first, because trackBarChange takes the value from it.
    g.track->setValue(g.spin->position());
    trackBarChange(g);
}

void TForm2::FormShow()
{
    const QString text = ui->Edit1->text();
    if (text.isEmpty())
        return; // the groups keep what the last use left
    // Characters 3 and 6 and those after the tenth are not looked at.
    const QString parts[3] = {text.mid(6, 4), text.mid(3, 2), text.mid(0, 2)};
    for (int i : {Day, Month, Year}) {
        Group &g = m_groups[i];
        const QString &part = parts[i];
        if (part == g.marker) {
            g.unknown->setChecked(true);
        } else {
            QString error;
            const std::optional<int> value = parseWholeNumber(part, &error);
            if (!value) {
                // The rest keeps its state; the dialog opens all the same.
                m_prompts->reportError(this, error);
                return;
            }
            g.track->setValue(*value); // both kept within their ranges
            g.spin->setPosition(*value);
            g.unknown->setChecked(false);
        }
        g.edit->setText(part);
    }
}
