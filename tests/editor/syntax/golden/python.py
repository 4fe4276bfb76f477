# Snippet helpers
import re

@staticmethod
def clean(text, limit=0x10):
    """Strip a snippet.

    Returns None for empty text."""
    if not text:  # nothing to do
        return None
    pattern = re.compile(r'\s+')
    return pattern.sub(' ', text)[:limit] + f"...{len(text)}"

class Snippet(object):
    def __init__(self, title='untitled', score=1.5e-3):
        self.title = title
        self.score = score
