/*
 * Builds XML-RPC method responses as strings and times how long XMLRPC::Client::ProcessResponse
 * takes to decode them, beside pugixml parsing the same bytes with no decoding. The builders
 * assemble each body from member() pieces. Function-local statics build each body once, on first
 * use, and the decode and parse benchmarks of the same answer share it. decode and parseOnly run
 * the timed loops and report bytes per second from the body's size.
 */
#include <benchmark/benchmark.h>

#include <pugixml.hpp>
#include <string>

#include "net/xmlrpc_client.h"

namespace {

// Name and value are pasted in unescaped, so callers pass text that is already valid XML, such as
// "&amp;" rather than a bare ampersand.
std::string member(const std::string& name, const std::string& value) {
    return "<member><name>" + name + "</name><value><string>" + value +
           "</string></value></member>";
}

// The answer to "snippet.list" for a user with this many favourites.
std::string snippetListAnswer(int favourites) {
    std::string body =
        "<?xml version=\"1.0\"?>\n<methodResponse><params><param><value>"
        "<array><data>\n";
    // Ids start at 100000, so favourite 0 gets "100000"; odd indices get "PHP" and even ones
    // "JavaScript".
    for (int i = 0; i < favourites; ++i) {
        body += "<value><struct>" + member("id", std::to_string(100000 + i)) +
                member("title", "Snippet number " + std::to_string(i) + " &amp; friends") +
                member("language", i % 2 ? "PHP" : "JavaScript") + "</struct></value>\n";
    }
    body += "</data></array></value></param></params></methodResponse>\n";
    return body;
}

// The answer to "snippet.get" whose source is about this many bytes of code.
std::string snippetGetAnswer(std::size_t sourceBytes) {
    std::string source;
    // Whole lines are appended until the size reaches sourceBytes, so the source can overrun it by
    // up to one line. Each line ends with the size so far, which keeps the lines distinct.
    while (source.size() < sourceBytes)
        source += "if (a &lt; b &amp;&amp; c &gt; d) { swap(a, b); } // line " +
                  std::to_string(source.size()) + "\n";
    return "<?xml version=\"1.0\"?>\n<methodResponse><params><param><value><struct>" +
           member("id", "4242") + member("user_id", "77") + member("username", "maria") +
           member("title", "Big one") + member("language", "C++") + member("comment", "") +
           member("created", "2009-02-13 23:31:30") + member("updated", "2009-02-13 23:31:30") +
           member("source", source) + member("tags", "big") +
           member("snipplr_url", "https://snipplr.example/view/4242") +
           "</struct></value></param></params></methodResponse>\n";
}

// A struct of this many distinct members, and an array of as many strings: the same values,
// so the difference is the cost of finding each member's place by its name.
std::string structAnswer(int members) {
    std::string body = "<?xml version=\"1.0\"?>\n<methodResponse><params><param><value><struct>";
    // Names run m0, m1, ... m149999, so every member name is distinct, while every value is the
    // same "v" as in arrayAnswer.
    for (int i = 0; i < members; ++i) body += member("m" + std::to_string(i), "v");
    return body + "</struct></value></param></params></methodResponse>\n";
}

std::string arrayAnswer(int elements) {
    std::string body =
        "<?xml version=\"1.0\"?>\n<methodResponse><params><param><value><array><data>";
    for (int i = 0; i < elements; ++i) body += "<value><string>v</string></value>";
    return body + "</data></array></value></param></params></methodResponse>\n";
}

const std::string& listAnswer() {
    // Built on the first call only, so making 10,000 entries never falls inside a timed loop.
    static const std::string body = snippetListAnswer(10000);
    return body;
}

const std::string& getAnswer() {
    static const std::string body = snippetGetAnswer(1024 * 1024);
    return body;
}

void decode(benchmark::State& state, const std::string& body) {
    // One client serves every iteration; each iteration decodes into a new Variant.
    XMLRPC::Client client;
    for (auto _ : state) {
        XMLRPC::Variant value = client.ProcessResponse(body);
        benchmark::DoNotOptimize(value);
    }
    // Throughput is iterations times body size, so bodies of different length can be compared by
    // rate.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * body.size()));
}

// The floor: the XML parse alone, without the walk and the values.
void parseOnly(benchmark::State& state, const std::string& body) {
    for (auto _ : state) {
        // A new document each iteration, so every parse starts from empty and its cost includes
        // building the tree.
        pugi::xml_document document;
        benchmark::DoNotOptimize(document.load_buffer(body.data(), body.size()));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * body.size()));
}

void BM_DecodeStruct150000Members(benchmark::State& state) {
    // Static, so the 150,000-member body is built once even when the benchmark runs repeatedly.
    static const std::string body = structAnswer(150000);
    decode(state, body);
}
void BM_BaselineDecodeArray150000Elements(benchmark::State& state) {
    static const std::string body = arrayAnswer(150000);
    decode(state, body);
}
void BM_DecodeSnippetList10000(benchmark::State& state) {
    decode(state, listAnswer());
}
void BM_BaselinePugixmlParseSnippetList10000(benchmark::State& state) {
    parseOnly(state, listAnswer());
}
void BM_DecodeSnippetGet1MB(benchmark::State& state) {
    decode(state, getAnswer());
}
void BM_BaselinePugixmlParseSnippetGet1MB(benchmark::State& state) {
    parseOnly(state, getAnswer());
}

}  // namespace

BENCHMARK(BM_DecodeStruct150000Members)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BaselineDecodeArray150000Elements)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeSnippetList10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BaselinePugixmlParseSnippetList10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeSnippetGet1MB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BaselinePugixmlParseSnippetGet1MB)->Unit(benchmark::kMillisecond);
