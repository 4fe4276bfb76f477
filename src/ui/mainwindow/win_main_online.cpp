// The answers of the online snippet service: the favourites list and one favourite.
#include <utility>

#include "editor/control/code_editor.h"
#include "net/m_snipplr.h"
#include "platform/clipboard.h"
#include "platform/dialogs.h"
#include "platform/thread.h"
#include "store/line_ends.h"
#include "store/m_snippet.h"
#include "store/mod_setari.h"
#include "store/text_case.h"
#include "ui/controls/visible_text.h"
#include "ui/mainwindow/snipplr_answers.h"
#include "ui/mainwindow/win_main.h"

namespace mainwindow {

namespace {

// Gives the method name an answer to each request kind must carry. An unknown kind gives an empty
// name, so its answers never match a non-empty method.
const char* methodOf(std::int64_t kind) {
    switch (kind) {
        case SnipplrRequestLog::kList:
            return "snippet.list";
        case SnipplrRequestLog::kGet:
            return "snippet.get";
        case SnipplrRequestLog::kCheckKey:
            return "user.checkkey";
        default:
            return "";
    }
}

}  // namespace

// A request is logged only when mSnippet::mSnipplr left a new message on the client. Comparing
// with the pointer held before the call tells a sent request apart from one that sent nothing.
void winMain::SendSnipplrRequest(std::int64_t kind, const std::string& id) {
    XMLRPC::Client& client = *snipplr_;
    const XMLRPC::Client::MessagePtr before = client.LastMessage;
    mSnippet::mSnipplr(kind, id, client);
    // The client keeps the message it was handed; a kind it does not send leaves it.
    if (client.LastMessage && client.LastMessage != before)
        snipplrRequests_.Sent(kind, id, client.LastMessage);
}

void winMain::Snipplr_SendComplete(const XMLRPC::Client::MessagePtr& message) {
    // The client raises this just before the same call's answer or failure.
    answering_ = message.get();
}

bool winMain::Snipplr_Error(std::int64_t, const std::string&) {
    // A failed call shows and changes nothing; the client stops processing it.
    if (answering_) snipplrRequests_.Answered(std::exchange(answering_, nullptr));
    return false;
}

// Each answer first takes its request out of the log, so even a dropped answer is no longer
// pending. It is applied only when its method matches the request's kind and AnswerApplies accepts
// the current category, online flag and selected id.
void winMain::Snipplr_ResponseReceived(const std::string& method, const XMLRPC::Variant& value) {
    const auto request = snipplrRequests_.Answered(std::exchange(answering_, nullptr));
    if (!request || !textCase::EqualsAscii(method, methodOf(request->kind))) return;
    BrowsingState state;
    state.categoryTag = mSnippet::pIDCategorieSelectata;
    state.onlineRowSelected = selectedRowIsOnline();
    // With no row selected, selectedSnippetId returns 0, so selectedId is "0".
    state.selectedId = std::to_string(selectedSnippetId());
    // An answer the user has moved away from changes nothing at all.
    if (!AnswerApplies(*request, state)) return;

    if (request->kind == SnipplrRequestLog::kCheckKey) {
        platform::MessageBoxRequest box;
        box.message = CheckKeyText(value);
        platform::dialogs().ShowMessage(box);
    } else if (request->kind == SnipplrRequestLog::kList) {
        if (const auto rows = OnlineListRows(value)) {
            controls::ZListbox& list = *lstContinutFolder_;
            // The list answer replaces every row. Each new row is tagged online, so the commands
            // and selection code treat it as a favourite rather than a local snippet.
            list.DeleteAllRows();
            for (const OnlineListRow& row : *rows) {
                list.AddRow("");
                const int index = list.RowCount() - 1;
                list.SetCellText(index, 0, row.id);
                list.SetCellText(index, 1, row.title);
                list.SetCellText(index, 2, row.language);
                list.SetRowTag(index, mSnippet::kOnlineSnippetRow);
                // Yields once per added row while the list is filled.
                platform::Thread::Yield();
            }
        }
    } else if (request->kind == SnipplrRequestLog::kGet) {
        if (auto snippet = OnlineSnippetOf(value)) {
            // The parsed favourite replaces the held one; onlineRecordIsSelected and the save
            // command read it from here.
            mSnippet::SnipplrSnipet = std::move(*snippet);
            const mSnippet::strucSnipplr& online = mSnippet::SnipplrSnipet;
            cZ_->TheEditor().SetText(online.source);
            controls::ccSnipDetails& panel = *snippetDetails_;
            panel.lblTitle()->setText(controls::VisibleText(online.title));
            panel.NotesInfoButton()->SetHelpTag(online.comment);
            panel.lblLink()->setText(QString::fromStdString(online.snipplr_url));
            // The link's target is OnlineLinkOf's result, while the label shows the raw URL.
            panel.lblLink()->Link = OnlineLinkOf(online.snipplr_url);
            panel.lblDate()->setText(QString::fromStdString(online.created));
            panel.lblTags()->setText(controls::VisibleText(online.tags));
            // Only the clipboard copy gets CR LF line ends; the editor keeps the source as
            // received.
            if (modSetari::Setari.autoClipboard)
                platform::clipboard().SetText(modExtra::WithCrLf(online.source));
        }
    }
    // Runs after every matching answer, including check-key answers and lists or favourites that
    // failed to parse.
    RefreshSyntaxe();
}

}  // namespace mainwindow
