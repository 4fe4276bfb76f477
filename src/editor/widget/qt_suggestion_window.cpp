/*
 * Shows the autocomplete list in a panel laid over the editor's window and talks to the editor
 * only through MessageCenter messages. An OptionsRequested message is sent, and the options are
 * read back from the same message. The list's keys go through ListFilter to optionList_KeyDown,
 * and clicks go to optionList_CellClick. The first submit or cancel sends the one closing message,
 * and later calls are ignored. StartTimer then hides and deletes the panel, and its captured
 * shared pointer keeps the window alive until then.
 */
#include "editor/widget/qt_suggestion_window.h"

#include <QEvent>
#include <QKeyEvent>
#include <QListWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <cmath>

#include "editor/control/autocomplete_options.h"
#include "editor/model/message.h"
#include "editor/model/message_center.h"
#include "editor/model/message_kinds.h"
#include "editor/widget/key_text.h"
#include "platform/graphics.h"
#include "platform/screen.h"
#include "platform/thread.h"

namespace {

// The list's keys and focus loss, handed to the pop-up before the list sees them.
class ListFilter : public QObject {
public:
    // Holds only a weak pointer, so the filter does not keep the pop-up alive; once the pop-up is
    // gone, every event passes through untouched.
    ListFilter(QObject* parent, std::weak_ptr<QtSuggestionWindow> window)
        : QObject(parent), window_(std::move(window)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const auto window = window_.lock();
        if (!window) return QObject::eventFilter(watched, event);
        if (event->type() == QEvent::KeyPress) {
            const std::string key = KeyText(*static_cast<QKeyEvent*>(event));
            // Returning true swallows a key the pop-up handled. Arrow keys return false, so the
            // list moves its own selection.
            if (!key.empty() && window->optionList_KeyDown(key)) return true;
        } else if (event->type() == QEvent::FocusOut) {
            window->optionList_LostFocus();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::weak_ptr<QtSuggestionWindow> window_;
};

// One 1x1 picture is made on first use and reused for every measurement. Without a graphics system
// the width is 0, and the next call tries again.
double sharedPictureWidth(const std::string& text) {
    static std::unique_ptr<platform::Picture> picture;
    if (!picture) {
        if (!platform::hasGraphicsSystem()) return 0;
        picture = platform::graphicsSystem().NewPicture(1, 1, 32);
    }
    return picture->graphics().StringWidth(text);
}

int mainScreenHeight() {
    return platform::Service<platform::Screen>::Has() ? platform::screen().MainScreenSize().height
                                                      : 0;
}

}  // namespace

std::shared_ptr<QtSuggestionWindow> QtSuggestionWindow::Create(QWidget* editorWidget,
                                                               Measure measure) {
    // The panel is a child of the editor's top-level window, so it can reach past the editor's
    // edges; a null editor widget gives a parentless panel.
    QWidget* holder = editorWidget ? editorWidget->window() : nullptr;
    auto window = std::shared_ptr<QtSuggestionWindow>(
        new QtSuggestionWindow(holder, measure ? std::move(measure) : Measure(sharedPictureWidth)));
    // The filter and the click handler need a weak pointer to this object, which only exists once
    // the shared_ptr has been made, so they are attached here instead of in the constructor. Both
    // are tied to mList and end with it.
    window->mList->installEventFilter(new ListFilter(window->mList, window));
    QObject::connect(window->mList, &QListWidget::itemClicked, window->mList,
                     [weak = std::weak_ptr<QtSuggestionWindow>(window)](QListWidgetItem* item) {
                         if (const auto self = weak.lock())
                             self->optionList_CellClick(self->mList->row(item));
                     });
    return window;
}

QtSuggestionWindow::QtSuggestionWindow(QWidget* holder, Measure measure)
    : mMeasure(std::move(measure)) {
    auto* panel = new QWidget(holder);
    panel->hide();
    panel->setObjectName("SuggestionWindow");
    panel->setAutoFillBackground(true);
    auto* list = new QListWidget(panel);
    list->setObjectName("optionList");
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    list->setUniformItemSizes(true);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(list);
    panel->resize(mWidth, mHeight);
    mPanel = panel;
    mList = list;
}

QtSuggestionWindow::~QtSuggestionWindow() {
    // mPanel reads null once Qt has deleted the panel, for example after the timer's deleteLater,
    // so this delete does nothing in that case.
    delete mPanel.data();
}

std::shared_ptr<Message> QtSuggestionWindow::newMessage(std::int64_t kind) {
    auto message = std::make_shared<Message>(MessageType(), MessageType());
    message->AddInfo(Message::KindKey, kind);
    return message;
}

void QtSuggestionWindow::show(std::int64_t x, std::int64_t y) {
    // Holds this object through the message sends, in case a handler drops the editor's reference
    // to it.
    const auto keep = shared_from_this();
    const auto request = newMessage(SuggestionWindowMessage::OptionsRequested);
    MessageCenter::sendMessage(request);
    const auto options = request->Info(Message::SecondArgumentKey).ToObject<AutocompleteOptions>();
    if (!options) {
        // Nothing to offer: the editor must not keep an empty pop-up registered.
        cancel(true);
        return;
    }
    loadSuggestions(options->Options);
    if (!mPanel) return;
    QWidget* holder = mPanel->parentWidget();
    QPoint at(static_cast<int>(x), static_cast<int>(y));
    if (holder) at = holder->mapFromGlobal(at);
    // The bottom edge stays inside the window; x is never changed.
    if (holder && holder->height() < at.y() + mHeight) at.setY(holder->height() - mHeight);
    mPanel->setGeometry(at.x(), at.y(), mWidth, mHeight);
    mPanel->show();
    mPanel->raise();
    // The PopupFocusReason tells the editor view's focus-out handler to leave its menu items as
    // they are.
    mList->setFocus(Qt::PopupFocusReason);
}

void QtSuggestionWindow::loadSuggestions(const std::vector<std::string>& options) {
    if (!mList) return;
    mList->clear();
    for (const std::string& option : options) {
        mList->addItem(QString::fromStdString(option));
        const int width = static_cast<int>(std::trunc(mMeasure(option)));
        // The width only grows, to the widest option plus 10: at width 150, an option measuring
        // 180.6 is cut to 180 and gives 190.
        if (mWidth < width) mWidth = width + 10;
        platform::Thread::Yield();
    }
    if (mList->count() > 0) mList->setCurrentRow(0);
    const double rows = static_cast<double>(mList->count()) * DefaultRowHeight + 4;
    const double half = static_cast<double>(mainScreenHeight()) / 2.0;
    // Height is rows times DefaultRowHeight plus 4, capped at half the main screen's height.
    // Without a screen service that half is 0, so the height is 0.
    mHeight = static_cast<int>(std::trunc(std::min(rows, half)));
    if (mPanel) mPanel->resize(mWidth, mHeight);
}

bool QtSuggestionWindow::optionList_KeyDown(const std::string& key) {
    const auto keep = shared_from_this();
    const int code = key.empty() ? 0 : static_cast<unsigned char>(key.front());
    switch (code) {
        // Escape (27), and the ASCII backspace and delete codes, cancel and send the focus back to
        // the editor.
        case 27:
        case 8:
        case 127:
            cancel(true);
            return true;
        // Tab, Return (13), Enter (3) and space submit the current selection.
        case 9:
        case 13:
        case 3:
        case 32:
            submit("");
            return true;
        case 28:
        case 29:
        case 30:
        case 31:
            return false;
        default:
            break;
    }
    // Any other key is typed into the editor first, then the options are asked for again, so the
    // list follows what has been typed. The key is always swallowed, so the list never searches by
    // it.
    const auto typed = newMessage(SuggestionWindowMessage::KeyTyped);
    typed->AddInfo(Message::FirstArgumentKey, key);
    MessageCenter::sendMessage(typed);
    const auto request = newMessage(SuggestionWindowMessage::OptionsRequested);
    MessageCenter::sendMessage(request);
    const auto options = request->Info(Message::SecondArgumentKey).ToObject<AutocompleteOptions>();
    if (!options) {
        cancel(true);
        return true;
    }
    loadSuggestions(options->Options);
    if (mList && mList->count() == 0) cancel(true);
    return true;
}

void QtSuggestionWindow::optionList_CellClick(int row) {
    const auto keep = shared_from_this();
    const QListWidgetItem* item = mList ? mList->item(row) : nullptr;
    // An empty text makes submit fall back to the current selected item.
    submit(item ? item->text().toStdString() : std::string());
}

void QtSuggestionWindow::optionList_LostFocus() {
    // The focus has gone elsewhere, so it is not sent back to the editor.
    cancel(false);
}

void QtSuggestionWindow::submit(const std::string& text) {
    if (mOptionSubmitted) return;
    mOptionSubmitted = true;
    const auto keep = shared_from_this();
    std::string chosen = text;
    // The current item counts only while it is selected. Otherwise the chosen text stays empty.
    if (chosen.empty() && mList && mList->currentItem() && mList->currentItem()->isSelected())
        chosen = mList->currentItem()->text().toStdString();
    const auto message = newMessage(SuggestionWindowMessage::OptionSelected);
    message->AddInfo(Message::FirstArgumentKey, chosen);
    MessageCenter::sendMessage(message);
    StartTimer();
}

void QtSuggestionWindow::cancel(bool focusBack) {
    if (mOptionSubmitted) return;
    mOptionSubmitted = true;
    const auto keep = shared_from_this();
    const auto message = newMessage(SuggestionWindowMessage::Cancelled);
    // The Cancelled message tells the editor whether to take the focus back.
    message->AddInfo(Message::FirstArgumentKey, focusBack);
    MessageCenter::sendMessage(message);
    StartTimer();
}

void QtSuggestionWindow::StartTimer() {
    // Runs once. Without a panel, no timer is started and nothing is left to close.
    if (mTimerStarted || !mPanel) return;
    mTimerStarted = true;
    // The pop-up lives until the timer has closed it, though the editor forgets it at once.
    QTimer::singleShot(CloseDelayMs, mPanel,
                       [self = shared_from_this()] { self->Timer1_Action(); });
}

void QtSuggestionWindow::Timer1_Action() {
    if (!mPanel) return;
    mPanel->hide();
    // Deletion waits for the event loop, so it is not done inside the timer's own call.
    mPanel->deleteLater();
}
