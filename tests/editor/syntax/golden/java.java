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
