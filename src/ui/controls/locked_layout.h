#pragma once

#include <QRect>
#include <QSize>
#include <QWidget>
#include <vector>

namespace controls {

// Keeps controls at their design places: a locked edge keeps its distance to the same edge of
// the holder when the holder changes size; locked on two opposite edges, a control stretches.
//
// The design places were measured with other fonts than the ones here, so after the locks one
// rule makes room wherever a control's text does not fit: the control grows just enough (a
// right-aligned caption or a control locked to the right only grows to the left); a control
// that then touches the one before it on its row moves right past it (one stretched between
// both edges narrows from its left instead, while it keeps room); one pushed beyond the
// holder's right edge goes to a line of its own under its row; and everything below a control
// that grew taller moves down by as much, keeping the design's gap. Where nothing needs room,
// every control stays at its design place.
class LockedLayout {
public:
    enum Lock { Left = 1, Top = 2, Right = 4, Bottom = 8 };

    explicit LockedLayout(QSize designSize) : designSize_(designSize) {}

    // Places the control at its design rectangle and remembers its locks.
    void Add(QWidget* control, QRect design, int locks);
    // Moves every control for the holder's new size and makes room as above.
    void Apply(QSize holderSize) const;
    // The holder height at which, after making room, nothing passes the holder's bottom.
    int HeightFor(QSize holderSize) const;
    // Applies the layout whenever the holder changes size.
    void Follow(QWidget* holder) const;

    // One control for MakeRoom: its place after the locks and the room it asks for.
    struct Request {
        QRect place;
        QRect design;  // the design place, which orders a row as it reads
        int locks = Left | Top;
        int width = 0;   // at least this wide
        int height = 0;  // at least this high
        bool growsLeft = false;
        bool caption = false;  // shows a caption or a text of the program's own
    };
    // The places after making room within a holder of the width; pure geometry.
    static std::vector<QRect> MakeRoom(const std::vector<Request>& requests, int holderWidth);

private:
    struct Entry {
        QWidget* control;
        QRect design;
        int locks;
    };
    std::vector<QRect> places(QSize holderSize) const;

    QSize designSize_;
    std::vector<Entry> entries_;
};

// The width a control needs to show its caption whole, or 0 when it holds no caption (texts
// that are the user's data are fitted by the control itself, not by the layout).
int CaptionWidth(const QWidget& control);
// The height a control needs at the width to show its text whole, or 0 when any height does.
int CaptionHeight(const QWidget& control, int width);
// Marks a label or button whose text is the user's data rather than a caption.
void SetHoldsUserText(QWidget& control);

}  // namespace controls
