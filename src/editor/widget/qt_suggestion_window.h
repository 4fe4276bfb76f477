#pragma once

#include <QListWidget>
#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "editor/control/suggestion_window.h"
class Message;

// The autocomplete pop-up: a borderless list of the editor's options. It talks to the editor
// only through messages whose type and sender are the pop-up itself, and sends at most one
// closing message (cancelled or chosen) in its life; about 10 ms after that it closes.
//
// It is a hidden child of the editor's window, shown at the editor's screen position turned
// into a position in that window, because window systems such as Wayland do not let a
// program place a window of its own on the screen.
class QtSuggestionWindow : public SuggestionWindow,
                           public std::enable_shared_from_this<QtSuggestionWindow> {
public:
    // Measures an option's width in pixels; by default with the default font of one
    // off-screen picture that every pop-up shares.
    using Measure = std::function<double(const std::string&)>;

    static constexpr int DefaultRowHeight = 14;
    static constexpr int CloseDelayMs = 10;

    // A pop-up in the window of the editor's widget; nothing shows until show.
    static std::shared_ptr<QtSuggestionWindow> Create(QWidget* editorWidget, Measure measure = {});
    ~QtSuggestionWindow() override;

    // Asks the editor for its options; with none it cancels, else it lists them and shows
    // itself at the screen position, raised against the bottom of the window, and takes the
    // focus.
    void show(std::int64_t x, std::int64_t y) override;

    // The list's key handling; true when the pop-up took the key, false leaves it to the list
    // (the arrows).
    bool optionList_KeyDown(const std::string& key);
    // A click on a row chooses it.
    void optionList_CellClick(int row);
    // The focus went elsewhere: cancel without giving the editor the focus back.
    void optionList_LostFocus();
    void cancel(bool focusBack);
    // Chooses the text, or the selected row's text when it is empty.
    void submit(const std::string& text);
    // Fills the list; the width only grows, the height follows the row count up to half the
    // main screen.
    void loadSuggestions(const std::vector<std::string>& options);

    QWidget* panel() const { return mPanel; }
    QListWidget* optionList() const { return mList; }
    int Width() const { return mWidth; }
    int Height() const { return mHeight; }
    bool optionSubmitted() const { return mOptionSubmitted; }

private:
    QtSuggestionWindow(QWidget* holder, Measure measure);
    std::shared_ptr<Message> newMessage(std::int64_t kind);
    void StartTimer();
    void Timer1_Action();

    QPointer<QWidget> mPanel;
    QPointer<QListWidget> mList;
    Measure mMeasure;
    int mWidth = 120;
    int mHeight = 300;
    bool mOptionSubmitted = false;
    bool mTimerStarted = false;
};
