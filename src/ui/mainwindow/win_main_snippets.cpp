// The main window's snippet selection and the viewer's syntax pop-up.
#include <QScopedValueRollback>

#include "editor/control/code_editor.h"
#include "editor/syntax/load_syntaxes.h"
#include "platform/thread.h"
#include "store/m_snippet.h"
#include "store/mod_baza_de_date.h"
#include "store/mod_setari.h"
#include "store/msg_box_extra.h"
#include "store/text_case.h"
#include "ui/controls/visible_text.h"
#include "ui/mainwindow/online_language.h"
#include "ui/mainwindow/snippet_record.h"
#include "ui/mainwindow/win_main.h"

namespace mainwindow {

std::int64_t winMain::selectedSnippetId() const {
    const int row = lstContinutFolder_->ListIndex();
    if (row < 0) return 0;
    return SnippetIdOfCell(lstContinutFolder_->CellText(row, 0));
}

bool winMain::selectedRowIsOnline() const {
    const int row = lstContinutFolder_->ListIndex();
    return row >= 0 && lstContinutFolder_->RowTag(row) == mSnippet::kOnlineSnippetRow;
}

bool winMain::onlineSyntaxWanted() const {
    if (lstContinutFolder_->ListIndex() >= 0) return selectedRowIsOnline();
    return mSnippet::pIDCategorieSelectata == mSnippet::kSnipplrFavoritesTag;
}

void winMain::showLoadProblem(SnippetLoad result) {
    if (const std::function<void()> box = loadProblemBox(result)) box();
}

std::function<void()> winMain::loadProblemBox(SnippetLoad result) const {
    const SQLiteDatabase* db = modBazaDeDate::ZorvikDB.get();
    std::string message;
    if (result == SnippetLoad::NoConnection)
        message = "There was an error while connecting to the database.";
    else if (result == SnippetLoad::QueryFailed)
        message = "Error while trying to load the snippet data." +
                  std::to_string(db ? db->ErrorCode() : 0);
    else
        return {};
    std::string explanation =
        db ? db->ErrorMessage() + " (" + std::to_string(db->ErrorCode()) + ")" : std::string();
    return [message = std::move(message), explanation = std::move(explanation)] {
        modExtra::MsgBoxExtra(message, explanation, 1, modExtra::kProblemTitle);
    };
}

void winMain::reselectShownRow() {
    const QScopedValueRollback<bool> reselecting(reselecting_, true);
    const int row = shownRow_.isValid() ? lstContinutFolder_->RowOf(shownRow_) : -1;
    if (row >= 0) {
        lstContinutFolder_->SetListIndex(row);
        return;
    }
    lstContinutFolder_->setCurrentItem(nullptr);
    lstContinutFolder_->SetListIndex(-1);
    cZ_->TheEditor().SetText("");
    snippetDetails_->CleanAllData();
    shownRow_ = QPersistentModelIndex();
}

void winMain::removeSnippetRow(int row) {
    // Without a current row the list selects no neighbour in the removed row's place.
    lstContinutFolder_->setCurrentItem(nullptr);
    lstContinutFolder_->SetListIndex(-1);
    lstContinutFolder_->RemoveRow(row);
}

void winMain::lstContinutFolder_Change() {
    if (reselecting_) return;
    CodeEditor& editor = cZ_->TheEditor();
    const std::int64_t id = selectedSnippetId();
    if (id < 1) {
        editor.SetText("");
        snippetDetails_->CleanAllData();
        shownRow_ = QPersistentModelIndex();
        return;
    }
    const QPersistentModelIndex selectedRow =
        lstContinutFolder_->model()->index(lstContinutFolder_->ListIndex(), 0);
    // The row says where its snippet lives: a search result under the favourites is local.
    if (selectedRowIsOnline()) {
        // The panel's buttons act on the local record, which is not the favourite on show.
        controls::ccSnipDetails& panel = *snippetDetails_;
        panel.CopySnippetButton()->setEnabled(false);
        panel.EditSnippetButton()->setEnabled(false);
        panel.FileAttachementButton()->setVisible(false);
        panel.RunShellAppButton()->setVisible(false);
        shownRow_ = selectedRow;
        SendSnipplrRequest(2, std::to_string(id));
        return;
    }

    // A restored selection is not the user's choice: no access stamp, no clipboard.
    const SnippetLoad loaded =
        quietSelection_ ? LoadSnippetRecord(id) : LoadAndStampSnippetRecord(id);
    if (loaded == SnippetLoad::Missing) {
        // Deleted since the list was filled: its row goes, and nothing stays on show.
        removeSnippetRow(lstContinutFolder_->ListIndex());
        return;
    }
    if (loaded != SnippetLoad::Loaded) {
        // The record, the viewer and the panel keep the snippet shown: so must the list, or
        // Delete and the context menu would act on a snippet the user does not see.
        lstContinutFolder_->AfterCurrentEvent([this, box = loadProblemBox(loaded)] {
            reselectShownRow();
            if (box) box();
        });
        return;
    }
    shownRow_ = selectedRow;

    const mSnippet::strucSnippet& snippet = mSnippet::Snippet;
    controls::ccSnipDetails& panel = *snippetDetails_;
    panel.CopySnippetButton()->setEnabled(true);
    panel.EditSnippetButton()->setEnabled(true);
    if (!snippet.AttachedFileName.empty()) {
        panel.FileAttachementButton()->setVisible(true);
        panel.FileAttachementButton()->SetCaption(snippet.AttachedFileName);
    } else {
        panel.FileAttachementButton()->setVisible(false);
    }
    // The label shows plain text: an ampersand is shown as it is.
    panel.lblTitle()->setText(controls::VisibleText(snippet.Name));
    panel.lblDate()->setText(QString::fromStdString(snippet.DateCreated));
    panel.lblLink()->setText(QString::fromStdString(snippet.URL));
    panel.lblLink()->Link = snippet.URL;
    panel.lblTags()->setText(controls::VisibleText(snippet.Tags));

    RefreshSyntaxe();
    editor.SetText(snippet.Content);

    panel.RunShellAppButton()->setVisible(!snippet.ShellCommand.empty());
    panel.NotesInfoButton()->SetHelpTag(snippet.Notes);

    if (quietSelection_) {
        if (modBazaDeDate::rs) modBazaDeDate::rs->Close();
        return;
    }
    if (modSetari::Setari.autoClipboard) modBazaDeDate::CopySnippetToClipboard(snippet.SnipID);
}

void winMain::RefreshSyntaxe() {
    controls::PopupMenuBox& popup = *cmbSyntaxHighlight_;
    // The pop-up's own changes while it is refilled are not selections.
    refillingSyntaxes_ = true;
    popup.DeleteAllRows();
    popup.AddRow("None");
    popup.SetRowTag(0, platform::PopupTag());
    if (modSetari::Setari.disableSyntaxHighlight) {
        // No row selected: the viewer keeps the definition it has.
        popup.SetListIndex(-1);
        refillingSyntaxes_ = false;
        return;
    }

    std::string wanted;
    if (onlineSyntaxWanted()) {
        mSnippet::SnipplrSnipet.language =
            SyntaxNameOfOnlineLanguage(mSnippet::SnipplrSnipet.language);
        wanted = mSnippet::SnipplrSnipet.language;
    } else {
        wanted = mSnippet::Snippet.Syntax;
    }
    int chosen = 0;
    for (const auto& definition : syntaxDefinitions_.Read(modExtra::SyntaxFolder())) {
        if (textCase::Equals(definition->Name(), wanted)) chosen = popup.RowCount();
        popup.AddRow(definition->Name());
        popup.SetRowTag(popup.RowCount() - 1, std::shared_ptr<void>(definition));
    }
    popup.SetListIndex(chosen);
    refillingSyntaxes_ = false;
    cmbSyntaxHighlight_Change();
}

void winMain::cmbSyntaxHighlight_Change() {
    if (refillingSyntaxes_) return;
    const int row = cmbSyntaxHighlight_->ListIndex();
    if (row < 0) return;
    std::shared_ptr<HighlightDefinition> definition =
        modExtra::SyntaxDefinitionOf(cmbSyntaxHighlight_->RowTag(row));
    CodeEditor& editor = cZ_->TheEditor();
    // The very same definition is already highlighting: setting it again would start over.
    if (editor.SyntaxDefinition() == definition) return;
    const bool folds = definition && definition->SupportsCodeBlocks();
    editor.SetSyntaxDefinition(std::move(definition));
    editor.SetEnableLineFoldings(folds);
}

}  // namespace mainwindow
