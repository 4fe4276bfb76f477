#pragma once

// The digests of today's highlighting (see segment_digest.h), recorded once: the engine and
// the editor must keep giving them, whatever stores or computes the segments.

namespace syntax_testing {

struct RecordedDigest {
    const char* file;  // a golden sample, or a corpus file
    const char* stem;  // the definition it is highlighted with
    const char* digest;
};

inline constexpr RecordedDigest GoldenDigests[] = {
    {"actionscript.as", "actionscript", "7567f287ab4b5132"},
    {"bash.sh", "bash", "b4d09c922e8a4224"},
    {"c.c", "c", "6833dfa5c2717cab"},
    {"csharp.cs", "csharp", "867ac75397b6ae7b"},
    {"css.css", "css", "6408001a2044429a"},
    {"html.html", "html", "f25485f76017d6dd"},
    {"java.java", "java", "be990f53c34db4d1"},
    {"javascript.js", "javascript", "fb84e33616ae8046"},
    {"objective_c.m", "objective_c", "88523baddda3d07a"},
    {"perl.pl", "perl", "b211f077e2ae13d2"},
    {"php.php", "php", "135694f7f85c9f0d"},
    {"python.py", "python", "f56b73cb8a352d2c"},
    {"ruby.rb", "ruby", "af718a6cb01a4758"},
    {"sql.sql", "sql", "0a9e53d443ccfb64"},
    {"visual_basic.vb", "visual_basic", "8b8153dfc26db8fd"},
    {"xml.xml", "xml", "b21005c39bfac0ee"},
};

inline constexpr RecordedDigest CorpusDigests[] = {
    {"c100k.c", "c", "967230b650e2e987"},
    {"py100k.py", "python", "2ec1bedda09b0bb1"},
};

}  // namespace syntax_testing
