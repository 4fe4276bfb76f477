/*
 * Builds platform message boxes. MsgBoxExtra shows a one-button box with the mapped icon and adds
 * a request to report the error on caution and stop boxes. ConfirmaStergere shows a Delete/Cancel
 * caution box and maps the chosen index back to its button label.
 */
#include "store/msg_box_extra.h"

#include "platform/dialogs.h"
#include "platform/files.h"
#include "store/text_case.h"

namespace modExtra {

namespace {

platform::MessageIcon iconFromCode(std::int64_t code) {
    // In-range codes are cast unchanged, so the MessageIcon values must equal the codes listed in
    // the header.
    if (code < -1 || code > 3) return platform::MessageIcon::None;
    return static_cast<platform::MessageIcon>(code);
}

}  // namespace

void MsgBoxExtra(const std::string& message, const std::string& explanation, std::int64_t icon,
                 const std::string& title) {
    platform::MessageBoxRequest box;
    box.icon = iconFromCode(icon);
    box.buttons = {"OK"};
    box.title = title;
    box.message = message;
    box.explanation = explanation;
    // The request stands alone when there is no explanation; otherwise it follows the explanation
    // after two line ends.
    if (icon == 1 || icon == 2) {
        const std::string request = "Please send this error message to the developer.";
        if (explanation.empty()) {
            box.explanation = request;
        } else {
            const std::string lineEnd(platform::EndOfLine);
            box.explanation = explanation + lineEnd + lineEnd + request;
        }
    }
    platform::dialogs().ShowMessage(box);
}

bool ConfirmaStergere(const std::string& kind) {
    platform::MessageBoxRequest box;
    box.message =
        textCase::UpperAscii("Are you sure you want to delete the selected " + kind + "?");
    // "category" matches in any letter case and gets the stronger, upper-cased warning; any other
    // kind gets the plain sentence.
    if (textCase::Equals(kind, "category")) {
        box.explanation = textCase::UpperAscii(
            "This action cannot be undone and it will delete all the subcategories (if any) and "
            "the snippets contained!");
    } else {
        box.explanation = "This action cannot be undone.";
    }
    box.buttons = {"Delete", "Cancel"};
    box.icon = platform::MessageIcon::Caution;
    const int chosen = platform::dialogs().ShowMessage(box);
    // An index outside the two buttons counts as not confirmed.
    return chosen >= 0 && chosen < static_cast<int>(box.buttons.size()) &&
           textCase::Equals(box.buttons[static_cast<std::size_t>(chosen)], "Delete");
}

}  // namespace modExtra
