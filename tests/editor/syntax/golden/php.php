<?php
/** Loads a snippet. @param int $id */
function &loadSnippet(int $id): ?array {
    $sql = "SELECT * FROM tblSnippets WHERE id = {$id} and \"x\"";
    // fetch it
    return $rows[0] ?? null; # none
}
echo 'it\'s ' . 0x1F . PHP_EOL; ?>
<p>html after the tag</p>
<?php
declare(strict_types=1);

namespace Zorvik\Web;

/**
 * Serves one snippet of an exported library as HTML or as plain text.
 * Every value reaches SQL as a bound parameter.
 */
final class SnippetPage
{
    private const FORMATS = ['html', 'text'];

    public function __construct(private \PDO $db, private string $format = 'html')
    {
        if (!in_array($format, self::FORMATS, true)) {
            throw new \InvalidArgumentException("unknown format '$format'");
        }
    }

    public function load(int $id): ?array
    {
        $query = $this->db->prepare('SELECT Title, Syntax, Content FROM tblSnippets WHERE SnippetID = :id');
        $query->execute([':id' => $id]);
        $row = $query->fetch(\PDO::FETCH_ASSOC);
        return $row === false ? null : $row;
    }

    public function render(array $snippet): string
    {
        $title = htmlspecialchars($snippet['Title'], ENT_QUOTES, 'UTF-8');
        $code = htmlspecialchars($snippet['Content']);
        if ($this->format === 'text') {
            return "{$snippet['Title']}\n" . str_repeat('=', strlen($snippet['Title'])) . "\n$code";
        }
        return <<<HTML
<article class="snippet">
  <h1>{$title}</h1>
  <pre data-syntax="{$snippet['Syntax']}">$code</pre>
</article>
HTML;
    }
}

$page = new SnippetPage(new \PDO('sqlite:library.zdb'), $_GET['format'] ?? 'html');
$id = filter_input(INPUT_GET, 'id', FILTER_VALIDATE_INT);
$snippet = $id ? $page->load($id) : null;
if ($snippet === null) {
    http_response_code(404);
    exit('no such snippet'); // stops here
}
$footer = <<<'TEXT'
Exported by Zorvik; it's read-only. No $variables expand here.
TEXT;
echo $page->render($snippet), "\n<!-- {$footer} -->";
$check = eval('return 1 + 1;') === 2 ? "ok" : 'broken'; # eval is a keyword too
?>
<footer><?= htmlspecialchars($footer) ?></footer>
