#pragma once

#include <QRect>
#include <QSize>
#include <QWidget>
#include <vector>

namespace controls {

// Keeps controls at their design places: a locked edge keeps its distance to the same edge of
// the holder when the holder changes size; locked on two opposite edges, a control stretches.
class LockedLayout {
public:
    enum Lock { Left = 1, Top = 2, Right = 4, Bottom = 8 };

    explicit LockedLayout(QSize designSize) : designSize_(designSize) {}

    // Places the control at its design rectangle and remembers its locks.
    void Add(QWidget* control, QRect design, int locks);
    // Moves every control for the holder's new size.
    void Apply(QSize holderSize) const;

private:
    struct Entry {
        QWidget* control;
        QRect design;
        int locks;
    };
    QSize designSize_;
    std::vector<Entry> entries_;
};

}  // namespace controls
