package zorvik;

/** A snippet. @author nobody */
@SuppressWarnings("unused")
public class Snippet implements Comparable<Snippet> {
    private static final long LIMIT = 0xFFL; // max
    public int compareTo(Snippet other) throws IllegalStateException {
        String text = """
            two lines""";
        return text.length() > 2.5e1 ? 'a' : -1;
    }
}

// Searches the snippet library; the list view calls it on every key press.
package zorvik.search;

import java.util.ArrayList;
import java.util.List;
import java.util.Locale;
import java.util.regex.Pattern;

/**
 * Finds snippets whose title or code holds every word of a query.
 * A "quoted phrase" counts as one word; an empty query finds everything.
 */
public final class SnippetSearch {
    private static final Pattern WORD = Pattern.compile("\"([^\"]*)\"|(\\S+)");
    private static final int MAX_RESULTS = 1_000;
    private final List<Snippet> snippets;

    public record Snippet(long id, String title, String code, char mark) {}

    public SnippetSearch(List<Snippet> snippets) {
        this.snippets = List.copyOf(snippets);
    }

    /* Splits the query into lower-case words. */
    static List<String> words(String query) {
        List<String> words = new ArrayList<>();
        var matcher = WORD.matcher(query);
        while (matcher.find()) {
            String word = matcher.group(1) != null ? matcher.group(1) : matcher.group(2);
            words.add(word.toLowerCase(Locale.ROOT));
        }
        return words;
    }

    public List<Snippet> find(String query) {
        List<String> words = words(query);
        List<Snippet> found = new ArrayList<>();
        for (Snippet snippet : snippets) {
            String text = (snippet.title() + '\n' + snippet.code()).toLowerCase(Locale.ROOT);
            boolean all = words.stream().allMatch(text::contains);
            if (all && found.size() < MAX_RESULTS) {
                found.add(snippet);
            }
        }
        return found;
    }

    @Override
    public String toString() {
        String help = """
            SnippetSearch over %d snippets.
            Words in "quotes" stay together; it's case-blind.\
            """;
        return help.formatted(snippets.size()) + ' ' + '\'' + (char) 0x41 + 1.5e-3f;
    }

    public static void main(String[] args) throws Exception {
        var search = new SnippetSearch(List.of(new Snippet(1L, "backup", "cp a b", '*')));
        System.out.println(search.find(args.length > 0 ? args[0] : "\"cp a\" b").size());
    }
}
