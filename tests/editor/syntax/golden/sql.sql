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

/* The library's schema and the views the snippet list reads.
   Every value is bound: the queries below hold no user text. */
CREATE TABLE IF NOT EXISTS tblCategories (
    ID          INTEGER PRIMARY KEY,
    Name        TEXT NOT NULL UNIQUE COLLATE NOCASE,
    ParentID    INTEGER REFERENCES tblCategories (ID) ON DELETE CASCADE,
    SortOrder   INTEGER DEFAULT 0
);

CREATE INDEX IF NOT EXISTS idxSnippetsTitle ON tblSnippets (Title COLLATE NOCASE);

-- Snippets with their category path, newest first.
CREATE VIEW IF NOT EXISTS vwSnippetList AS
WITH RECURSIVE path (ID, FullName, Depth) AS (
    SELECT ID, Name, 0 FROM tblCategories WHERE ParentID IS NULL
    UNION ALL
    SELECT c.ID, p.FullName || ' / ' || c.Name, p.Depth + 1
    FROM tblCategories AS c
    INNER JOIN path AS p ON c.ParentID = p.ID
)
SELECT s.SnippetID, s.Title, coalesce(p.FullName, '(none)') AS "Category",
       length(s.Content) AS Size, s.Score * 1.5e2 AS Rank
FROM tblSnippets AS s
LEFT JOIN path AS p ON p.ID = s.CategoryID
ORDER BY s.SnippetID DESC;

UPDATE tblSnippets
SET Title = trim(Title), Score = Score - 0.25
WHERE Title LIKE '% ' ESCAPE '\' OR Title = 'Tom''s "backup"';

INSERT INTO tblCategories (Name, ParentID) VALUES ('Shell', NULL), ('Ruby -- scripts', 1);

DELETE FROM tblSnippets
WHERE SnippetID IN (SELECT SnippetID FROM tblSnippets GROUP BY Content HAVING count(*) > 1)
  AND Score < -1; -- duplicates with a low score

SELECT CASE WHEN Score >= 10 THEN 'high' WHEN Score > 0 THEN 'low' ELSE 'none' END AS Band,
       count(*) AS Snippets, max(Title), @limit AS Shown
FROM tblSnippets
WHERE Content NOT LIKE '%/*%' /* a comment after a string holding a comment mark */
GROUP BY Band;

BEGIN TRANSACTION;
DROP VIEW IF EXISTS vwOld;
COMMIT;
