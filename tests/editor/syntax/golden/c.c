/* Snippet store: a small C sample.
 * TODO: more cases */
#include <stdio.h>
#define MAX_SNIPPETS 0x100u /* limit */

typedef struct snippet {
	const char *title;
	double score;
} snippet_t;

static int count_tabs(const char *text)
{
    int count = 0; // tabs seen
    // TODO: count spaces too; a backslash at the end \
       carries this comment on
    for (size_t i = 0; text[i] != '\0'; ++i) {
        if (text[i] == '\t') count++;
    }
    printf("%d tabs in \"%s\"\n", count, text);
    return count > 1.5e3 ? -1 : count;
}

/* Splits a snippet's text into lines without copying it.
   Lines end in "\n", "\r\n" or a lone '\r'. */
#include <stddef.h>
#include <string.h>
#include <wchar.h>

#define LINE_LIMIT 4096
#define IS_END(c) ((c) == '\n' || (c) == '\r')

struct line {
    const char *start;
    size_t length;
};

enum split_result { SPLIT_OK = 0, SPLIT_TOO_LONG = -1, SPLIT_FULL = -2 };

static const char *const NAMES[] = {"ok", "line too long", "too many lines"};
static const wchar_t WIDE_TITLE[] = L"Zorvik \"snippets\"";
static const char UTF8_TITLE[] = u8"Zorvik \u00e9";

/* Fills lines[] with up to max_lines lines of text;
 * returns the number found or a negative split_result. */
int split_lines(const char *text, struct line *lines, size_t max_lines)
{
    size_t count = 0;
    const char *p = text;
    while (*p != '\0') {
        const char *start = p;
        while (*p != '\0' && !IS_END(*p)) ++p;
        if ((size_t)(p - start) > LINE_LIMIT) return SPLIT_TOO_LONG;
        if (count == max_lines) return SPLIT_FULL;
        lines[count].start = start;
        lines[count].length = (size_t)(p - start);
        ++count;
        if (*p == '\r' && p[1] == '\n') p += 2; /* CR LF */
        else if (IS_END(*p)) ++p;
    }
    return (int)count;
}

const char *split_message(int result)
{
    if (result >= 0) return NAMES[0];
    return result == SPLIT_TOO_LONG ? NAMES[1] : NAMES[2];
}

int final = 1; /* an ordinary name in C */
char quote = '\'', backslash = '\\';
float ratio = 0.5f, big = 1e10, tiny = 3.e-4;
unsigned long mask = 0xFFul | 017;
const char *path = "C:\\snippets\\"   /* a comment between strings */ "list.txt";
