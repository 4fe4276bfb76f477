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
    for (size_t i = 0; text[i] != '\0'; ++i) {
        if (text[i] == '\t') count++;
    }
    printf("%d tabs in \"%s\"\n", count, text);
    return count > 1.5e3 ? -1 : count;
}
