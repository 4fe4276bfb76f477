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
    variant->mStartRegex = mStartRegex;
    variant->mEntryRegex = mEntryRegex;
    variant->keywords = keywords;
    variant->regexes = regexes;
    variant->SetEndRegEx(ReplaceStartWordToken(mEndPattern, StartWordPattern(word)));
    for (const HighlightContextPtr& sub : subContexts) variant->addSubContext(sub);
    variant->mPlaceholderContextDef = mPlaceholderContextDef;
    mStartWordContexts.emplace(key, variant);
    return variant;
}
