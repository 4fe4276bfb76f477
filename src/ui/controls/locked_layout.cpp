#include "ui/controls/locked_layout.h"

#include <QAbstractButton>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <algorithm>
#include <numeric>

#include "ui/controls/z_checkbox.h"

namespace controls {

namespace {

constexpr const char* kUserText = "holdsUserText";
// Between a control and the one it had to move past.
constexpr int kGap = 6;
// A stretching control never gets narrower than this (or its design width).
constexpr int kNarrowest = 60;

bool overlapsX(const QRect& a, const QRect& b) {
    return a.left() <= b.right() && b.left() <= a.right();
}

bool overlapsY(const QRect& a, const QRect& b) {
    return a.top() <= b.bottom() && b.top() <= a.bottom();
}

// The rows of the design, top to bottom, each left to right: a control joins the row of the
// first control its design place lies beside.
std::vector<int> rowOrder(const std::vector<LockedLayout::Request>& requests) {
    std::vector<int> byTop(requests.size());
    std::iota(byTop.begin(), byTop.end(), 0);
    std::stable_sort(byTop.begin(), byTop.end(), [&](int a, int b) {
        return requests[a].place.top() < requests[b].place.top();
    });
    std::vector<int> order;
    for (std::size_t start = 0; start < byTop.size();) {
        const QRect& first = requests[byTop[start]].place;
        std::size_t end = start + 1;
        while (end < byTop.size() && overlapsY(first, requests[byTop[end]].place)) ++end;
        std::stable_sort(byTop.begin() + start, byTop.begin() + end, [&](int a, int b) {
            const LockedLayout::Request &qa = requests[a], &qb = requests[b];
            return qa.design.left() != qb.design.left() ? qa.design.left() < qb.design.left()
                                                        : qa.place.top() < qb.place.top();
        });
        order.insert(order.end(), byTop.begin() + start, byTop.begin() + end);
        start = end;
    }
    return order;
}

QString shownCaption(const QString& text, bool mnemonic) {
    if (!mnemonic) return text;
    QString shown = text;
    shown.replace(QLatin1String("&&"), QLatin1String("\x01"));
    shown.remove('&');
    shown.replace('\x01', '&');
    return shown;
}

class Follower : public QObject {
public:
    Follower(QWidget* holder, const LockedLayout& layout) : QObject(holder), layout_(layout) {
        holder->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // A child that changed its caption or showed asks for a new layout.
        if (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest)
            layout_.Apply(static_cast<QWidget*>(watched)->size());
        return false;
    }

private:
    const LockedLayout& layout_;
};

}  // namespace

void LockedLayout::Add(QWidget* control, QRect design, int locks) {
    control->setGeometry(design);
    entries_.push_back({control, design, locks});
}

std::vector<QRect> LockedLayout::places(QSize holderSize) const {
    const int dx = holderSize.width() - designSize_.width();
    const int dy = holderSize.height() - designSize_.height();
    std::vector<Request> requests;
    requests.reserve(entries_.size());
    for (const Entry& entry : entries_) {
        QRect place = entry.design;
        const bool left = entry.locks & Left;
        const bool right = entry.locks & Right;
        const bool top = entry.locks & Top;
        const bool bottom = entry.locks & Bottom;
        if (right && left)
            place.setWidth(place.width() + dx);
        else if (right)
            place.moveLeft(place.left() + dx);
        if (bottom && top)
            place.setHeight(place.height() + dy);
        else if (bottom)
            place.moveTop(place.top() + dy);
        // Nothing starts beyond the holder's left edge.
        if (place.left() < 0) place.moveLeft(0);
        Request request;
        request.place = place;
        request.design = entry.design;
        request.locks = entry.locks;
        // A hidden control needs no room.
        if (!entry.control->isHidden()) {
            request.width = CaptionWidth(*entry.control);
            request.caption = request.width > 0;
            if (left && right)
                request.width = std::max(request.width, std::min(entry.design.width(), kNarrowest));
            const auto* label = qobject_cast<const QLabel*>(entry.control);
            request.growsLeft =
                (right && !left) || (label && (label->alignment() & Qt::AlignRight));
            request.height = CaptionHeight(*entry.control, std::max(place.width(), request.width));
            request.caption = request.caption || request.height > 0;
        }
        requests.push_back(request);
    }
    return MakeRoom(requests, holderSize.width());
}

void LockedLayout::Apply(QSize holderSize) const {
    const std::vector<QRect> placed = places(holderSize);
    for (std::size_t i = 0; i < entries_.size(); ++i) entries_[i].control->setGeometry(placed[i]);
}

int LockedLayout::HeightFor(QSize holderSize) const {
    const std::vector<QRect> placed = places(holderSize);
    int grown = 0;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const Entry& entry = entries_[i];
        if (entry.control->isHidden()) continue;
        // Where the locks alone would have put its bottom.
        const int lockedBottom =
            (entry.locks & Bottom)
                ? entry.design.bottom() + holderSize.height() - designSize_.height()
                : entry.design.bottom();
        grown = std::max(grown, placed[i].bottom() - lockedBottom);
    }
    return holderSize.height() + grown;
}

void LockedLayout::Follow(QWidget* holder) const {
    new Follower(holder, *this);
}

std::vector<QRect> LockedLayout::MakeRoom(const std::vector<Request>& requests, int holderWidth) {
    std::vector<QRect> out(requests.size());
    // What a control pushes down: itself, or the holder's whole width once it took a line of
    // its own, so that the rows under it move down together.
    std::vector<QRect> reach(requests.size());
    std::vector<int> placed;
    const std::vector<int> order = rowOrder(requests);
    for (std::size_t k = 0; k < order.size(); ++k) {
        const int i = order[k];
        const Request& q = requests[i];
        QRect r = q.place;
        if (q.width > r.width()) {
            if (q.growsLeft) {
                r.setLeft(r.right() + 1 - q.width);
                if (r.left() < 0) r.moveLeft(0);
            } else {
                r.setWidth(q.width);
            }
        }
        // Below a control that grew taller, keeping the design's gap to it.
        for (int j : placed) {
            const QRect& above = requests[j].place;
            if (above.bottom() >= q.place.top() || !overlapsX(reach[j], r)) continue;
            const int top = out[j].bottom() + q.place.top() - above.bottom();
            if (top <= r.top()) continue;
            if ((q.locks & Top) && (q.locks & Bottom))
                r.setTop(std::min(top, r.bottom()));
            else
                r.moveTop(top);
        }
        if (q.height > r.height()) r.setHeight(q.height);
        // Past the controls before it on its row that it now touches.
        // (Two that overlap in the design and hold no caption, a line over a panel say, stay so.)
        const auto asksRoom = [&](int j) { return requests[j].caption; };
        const auto clearRow = [&] {
            for (int j : placed) {
                if (!r.intersects(out[j]) || requests[j].design.left() > q.design.left() ||
                    !overlapsY(requests[j].place, q.place) ||
                    (!asksRoom(i) && !asksRoom(j) && q.design.intersects(requests[j].design)))
                    continue;
                // A box wider than what it holds gives up its spare width first.
                const Request& before = requests[j];
                if (before.width > 0 && !before.growsLeft && out[j].width() > before.width) {
                    const bool whole = reach[j] == out[j];
                    out[j].setRight(
                        std::max(out[j].left() + before.width - 1, r.left() - 1 - kGap));
                    if (whole) reach[j] = out[j];
                }
                if (!r.intersects(out[j])) continue;
                // One stretched between both edges narrows from its left while it can.
                const bool stretches = (q.locks & Left) && (q.locks & Right);
                const int left = out[j].right() + 1 + kGap;
                if (stretches && r.right() - left + 1 >= std::max(q.width, 1))
                    r.setLeft(left);
                else
                    r.moveLeft(left);
            }
        };
        clearRow();
        bool besideOthers = false;
        for (int j : placed)
            if (overlapsY(out[j], r) && out[j].left() < r.left()) besideOthers = true;
        const bool wrapped = r.right() >= holderWidth && besideOthers;
        if (wrapped) {
            // A line of its own under its row: at the right when locked there, else where the
            // row starts.
            int rowBottom = r.top(), rowLeft = q.place.left();
            for (int j : placed)
                if (overlapsY(requests[j].place, q.place)) {
                    rowBottom = std::max(rowBottom, out[j].bottom() + 1 + kGap);
                    rowLeft = std::min(rowLeft, requests[j].place.left());
                }
            const bool rightOnly = (q.locks & Right) && !(q.locks & Left);
            int left = rightOnly ? q.place.right() + 1 - r.width() : rowLeft;
            left = std::max(0, std::min(left, holderWidth - r.width()));
            r.moveTo(left, rowBottom);
            clearRow();
        }
        out[i] = r;
        reach[i] = r;
        if (wrapped) reach[i] = QRect(0, r.top(), holderWidth, r.height());
        placed.push_back(i);
    }
    return out;
}

int CaptionWidth(const QWidget& control) {
    if (control.property(kUserText).toBool()) return 0;
    if (const auto* label = qobject_cast<const QLabel*>(&control)) {
        if (label->wordWrap() || label->text().isEmpty()) return 0;
        const QMargins margins = label->contentsMargins();
        const QString shown = shownCaption(label->text(), label->buddy() != nullptr);
        return label->fontMetrics().horizontalAdvance(shown) + margins.left() + margins.right() +
               2 * label->margin() + std::max(0, label->indent());
    }
    if (const auto* box = qobject_cast<const QGroupBox*>(&control))
        return box->fontMetrics().horizontalAdvance(shownCaption(box->title(), true)) + 24;
    if (const auto* button = qobject_cast<const QPushButton*>(&control)) {
        // The caption, the picture beside it and the button's own padding.
        const QString shown = shownCaption(button->text(), true);
        if (shown.isEmpty()) return 0;
        const int picture = button->icon().isNull() ? 0 : button->iconSize().width() + 4;
        return button->fontMetrics().horizontalAdvance(shown) + picture + 12;
    }
    if (qobject_cast<const QAbstractButton*>(&control) || qobject_cast<const zCheckbox*>(&control))
        return control.sizeHint().width();
    return 0;
}

int CaptionHeight(const QWidget& control, int width) {
    if (control.property(kUserText).toBool()) return 0;
    if (const auto* label = qobject_cast<const QLabel*>(&control)) {
        if (label->text().isEmpty()) return 0;
        if (label->wordWrap()) return label->heightForWidth(width);
        const QMargins margins = label->contentsMargins();
        return label->fontMetrics().height() + margins.top() + margins.bottom() +
               2 * label->margin();
    }
    if (control.hasHeightForWidth()) return control.heightForWidth(width);
    return 0;
}

void SetHoldsUserText(QWidget& control) {
    control.setProperty(kUserText, true);
}

}  // namespace controls
