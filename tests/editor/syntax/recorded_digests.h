#pragma once

// The digests of today's highlighting (see segment_digest.h): the engine and the editor must
// keep giving them, whatever stores or computes the segments. A change to a shipped definition
// records them anew, beside the golden dumps it changes.

namespace syntax_testing {

struct RecordedDigest {
    const char* file;  // a golden sample, or a corpus file
    const char* stem;  // the definition it is highlighted with
    const char* digest;
};

inline constexpr RecordedDigest GoldenDigests[] = {
    {"actionscript.as", "actionscript", "e765fb45c90ea32f"},
    {"bash.sh", "bash", "b932d96b66466954"},
    {"c.c", "c", "17da0b57120d04aa"},
    {"csharp.cs", "csharp", "ae19fc1d115d4dbc"},
    {"css.css", "css", "6efdcc01190ac711"},
    {"html.html", "html", "c7c2430cb8dbdc3a"},
    {"java.java", "java", "3542cb4b1e599225"},
    {"javascript.js", "javascript", "a280d4f79381c8dc"},
    {"objective_c.m", "objective_c", "f78144594dfaf66d"},
    {"perl.pl", "perl", "e462beda21923545"},
    {"perl.pm", "perl", "d9b2f19bd6937b4b"},
    {"php.php", "php", "ba5dc48ca700db97"},
    {"python.py", "python", "3128b5fb2899dd01"},
    {"ruby.rb", "ruby", "63652cbacdeedc27"},
    {"sql.sql", "sql", "dc0fc414058c989b"},
    {"visual_basic.vb", "visual_basic", "493b99570e3fe1a3"},
    {"xml.xml", "xml", "4f794529ffc4daeb"},
};

inline constexpr RecordedDigest CorpusDigests[] = {
    {"c100k.c", "c", "560df2156e1dbde8"},
    {"py100k.py", "python", "4d5c0298cc3c4202"},
};

}  // namespace syntax_testing
