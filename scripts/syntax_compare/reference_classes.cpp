// Prints the kind of each character of a file as the reference highlighter colours it, in the
// same form as syntax_classes: 'c' comment, 's' string, 'x' code, ' ' blank, after the kind
// the line starts in (taken from the line's first character) and a tab.
#include <KSyntaxHighlighting/AbstractHighlighter>
#include <KSyntaxHighlighting/Definition>
#include <KSyntaxHighlighting/Format>
#include <KSyntaxHighlighting/Repository>
#include <KSyntaxHighlighting/State>
#include <KSyntaxHighlighting/Theme>
#include <QFile>
#include <QTextStream>
#include <cstdio>

using namespace KSyntaxHighlighting;

// A highlighter whose only output is kinds. run passes one line to highlightLine, which calls
// applyFormat for each formatted span, and applyFormat overwrites those positions. The caller must
// size kinds to the line before each run, as main does with all 'x'.
class Classifier : public AbstractHighlighter {
public:
    QString kinds;
    State run(const QString& line, const State& state) {
        return highlightLine(QStringView(line), state);
    }
    // The text style decides first: comment-like styles give 'c', string and character styles give
    // 's', and anything else stays 'x'.
    void applyFormat(int offset, int length, const Format& format) override {
        char kind = 'x';
        switch (format.textStyle()) {
        case Theme::Comment: case Theme::Documentation: case Theme::CommentVar:
        case Theme::RegionMarker: case Theme::Alert:
            kind = 'c';
            break;
        case Theme::String: case Theme::VerbatimString: case Theme::SpecialString:
        case Theme::Char: case Theme::SpecialChar: 
            kind = 's';
            break;
        default:
            break;
        }
        // Regular expressions count as strings, whatever style a language gives them.
        const QString name = format.name().toLower();
        // Only an 'x' is changed by the name test, so a comment style whose name contains "regex"
        // stays 'c'.
        if (kind == 'x' && (name.contains(QLatin1String("pattern")) ||
                            name.contains(QLatin1String("regex")) ||
                            name.contains(QLatin1String("regular expression"))))
            kind = 's';
        // The bound on kinds.size() means a span reaching past the line writes nothing beyond it.
        for (int i = offset; i < offset + length && i < kinds.size(); ++i) kinds[i] = kind;
    }
};

int main(int argc, char** argv) {
    // The program needs exactly a definition name and a file path. Any other argument count exits
    // with 2, and a missing definition or unreadable file exits with 1.
    if (argc != 3) return 2;
    Repository repository;
    Classifier classifier;
    Definition definition = repository.definitionForName(QString::fromUtf8(argv[1]));
    if (!definition.isValid()) {
        std::fprintf(stderr, "no definition %s\n", argv[1]);
        return 1;
    }
    classifier.setDefinition(definition);
    classifier.setTheme(repository.defaultTheme());
    QFile file(QString::fromUtf8(argv[2]));
    if (!file.open(QIODevice::ReadOnly)) return 1;
    const QString text = QString::fromUtf8(file.readAll());
    // The text is split on LF only; a CR left before it is chopped per line below, so a CR LF file
    // gives the same lines as an LF file.
    const QStringList lines = text.split(QLatin1Char('\n'));
    // The state carries from line to line, so a comment or string opened on one line continues on
    // the next.
    State state;
    QTextStream out(stdout);
    for (int n = 0; n < lines.size(); ++n) {
        QString line = lines[n];
        if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
        // This is reset to 'x' for each line, so text the highlighter gives no format to counts as
        // code.
        classifier.kinds = QString(line.size(), QLatin1Char('x'));
        state = classifier.run(line, state);
        QString result;
        for (int i = 0; i < line.size(); ++i) {
            // A low surrogate is skipped so that a character beyond the BMP yields one kind, taken
            // from its high surrogate: "a𝄞" is three UTF-16 units and prints two kinds.
            if (line.at(i).isLowSurrogate()) continue;
            const QChar ch = line.at(i);
            // Spaces and tabs print blank whatever format covers them.
            result += (ch == QLatin1Char(' ') || ch == QLatin1Char('\t')) ? QLatin1Char(' ')
                                                                          : classifier.kinds.at(i);
        }
        // Text ending in a newline splits into a final empty string; skipping it keeps one output
        // line per line of the file, so "a\n" prints a single line.
        if (n == lines.size() - 1 && line.isEmpty()) break;
        out << '-' << '\t' << result << '\n';
    }
    return 0;
}
