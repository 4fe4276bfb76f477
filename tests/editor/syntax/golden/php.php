<?php
/** Loads a snippet. @param int $id */
function &loadSnippet(int $id): ?array {
    $sql = "SELECT * FROM tblSnippets WHERE id = {$id} and \"x\"";
    // fetch it
    return $rows[0] ?? null; # none
}
echo 'it\'s ' . 0x1F . PHP_EOL; ?>
<p>html after the tag</p>
