// The open context of a line that ends inside a nested occurrence: one object for the pair.

#include "editor/syntax/highlight_context.h"

const HighlightContextPtr& HighlightContext::Plain(const HighlightContextPtr& context) {
    return context && context->mCarriedOuter ? context->mCarriedOuter : context;
}

HighlightContextPtr HighlightContext::WithOpenInner(const HighlightContextPtr& context,
                                                    const HighlightContextPtr& inner) {
    const HighlightContextPtr& outer = Plain(context);
    if (!outer || !inner) return outer;
    std::lock_guard<std::mutex> lock(outer->mOpenInnerLock);
    std::weak_ptr<HighlightContext>& kept = outer->mOpenInnerContexts[inner.get()];
    if (HighlightContextPtr pair = kept.lock()) return pair;

    // It reads like the outer context and highlights through it.
    auto pair = std::make_shared<HighlightContext>(outer->mScanner.CaseSensitive(), false);
    pair->_name = outer->_name;
    pair->mForeColor = outer->mForeColor;
    pair->mBackgroundcolor = outer->mBackgroundcolor;
    pair->mHasbackgroundcolor = outer->mHasbackgroundcolor;
    pair->mBold = outer->mBold;
    pair->mItalic = outer->mItalic;
    pair->mUnderline = outer->mUnderline;
    pair->mEnabled = outer->mEnabled;
    pair->mCarriedOuter = outer;
    pair->mCarriedInner = inner;
    kept = pair;
    return pair;
}
