#pragma once

#include <QLabel>
#include <QString>

namespace controls {

// A one-line label for a text of the user's that may be wider than the label: what does not
// fit is shown cut at a "…" (at the end unless told otherwise), and the tooltip shows the whole
// text. The label's text stays whole, so that reading or copying it gives all of it.
class ElidedLabel : public QLabel {
    Q_OBJECT

public:
    explicit ElidedLabel(QWidget* parent = nullptr);

    // What the label shows of its text at its present width and font.
    QString ShownText() const;
    // Where a text that does not fit is cut; a path keeps both its ends with Qt::ElideMiddle.
    void SetElideMode(Qt::TextElideMode mode);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QRect textRect() const;

    Qt::TextElideMode elideMode_ = Qt::ElideRight;
};

}  // namespace controls
