// SPDX-License-Identifier: GPL-3.0-or-later
// The status line's text about the open file: where it is too narrow, the folder gives way in
// its middle, so that the file's name and its state stay in view for any path.
#pragma once

#include <QLabel>

class StatusLabel : public QLabel
{
    Q_OBJECT

public:
    explicit StatusLabel(QWidget *parent = nullptr);

    // The whole text is `before + folder + after`; only `folder` is shortened.
    void setParts(const QString &before, const QString &folder, const QString &after);
    // The text as it is drawn at the label's width now.
    QString shownText() const;

    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_before, m_folder, m_after;
};
