-- snippets by category
CREATE TABLE IF NOT EXISTS tblSnippets (
    SnippetID INTEGER PRIMARY KEY AUTOINCREMENT,
    Title VARCHAR(255) NOT NULL, /* shown in the list */
    Content TEXT
);
select count(*), [Title] from tblSnippets
where Title like 'it''s %' and Score > 1.5
  and Notes = 'two
lines';
