// A context whose end expression names its start word, made concrete for one word.

#include "editor/syntax/highlight_context.h"
#include "editor/syntax/start_word.h"

HighlightContextPtr HighlightContext::WithStartWord(std::u32string_view word) const {
    std::lock_guard<std::mutex> lock(mStartWordLock);
    const std::u32string key(word);
    auto found = mStartWordContexts.find(key);
    if (found != mStartWordContexts.end()) return found->second;

    // Built like this context, sharing its sub-contexts; only the end expression differs.
    auto variant = std::make_shared<HighlightContext>(mScanner.CaseSensitive(), false);
    variant->_name = _name;
    variant->mForeColor = mForeColor;
    variant->mBackgroundcolor = mBackgroundcolor;
    variant->mHasbackgroundcolor = mHasbackgroundcolor;
    variant->mBold = mBold;
    variant->mItalic = mItalic;
    variant->mUnderline = mUnderline;
    variant->mEnabled = mEnabled;
    const std::string wordPattern = StartWordPattern(word);
    variant->mStartRegex = ReplaceStartWordToken(mStartRegex, wordPattern);
    variant->mEntryRegex = ReplaceStartWordToken(mEntryRegex, wordPattern);
    variant->keywords = keywords;
    variant->regexes = regexes;
    variant->SetEndRegEx(ReplaceStartWordToken(mEndPattern, wordPattern));
    // Nested contexts that name the word take it too; the others are shared.
    for (const HighlightContextPtr& sub : subContexts)
        variant->addSubContext(sub->MentionsStartWord() ? sub->WithStartWord(word) : sub);
    variant->mPlaceholderContextDef = mPlaceholderContextDef;
    mStartWordContexts.emplace(key, variant);
    return variant;
}

bool HighlightContext::MentionsStartWord() const {
    const std::string_view token = StartWordToken;
    if (mEndRefersToStart || mStartRegex.find(token) != std::string::npos ||
        mEntryRegex.find(token) != std::string::npos)
        return true;
    for (const HighlightContextPtr& sub : subContexts)
        if (!sub->isPlaceholder && sub->MentionsStartWord()) return true;
    return false;
}
