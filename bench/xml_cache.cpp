// Loading a large XML table from its binary cache (".bml") beside reading the same XML
// text: libxml2's parse alone, and the manager's whole read (parse and element tree) as
// the game would do it without the cache. Loading the cache is one copy of the image into
// the document's buffer and one pass that checks each record and makes its element in
// one block, against a parse that allocates every node and string. "Speedup" times the
// cache and libxml2's bare parse in turn and reports the ratio of their medians.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include <libxml/parser.h>

#include "bench/BenchTiming.h"
#include "XMLLib/CQW_XmlDoc.h"
#include "XMLLib/CQW_XmlElement.h"
#include "XMLLib/CQW_XmlMng.h"
#include "XMLLib/CQW_XmlTextConv.h"
#include "XMLLib/xmliowrap.h"

namespace {

const int kRows = 5000;

struct Table {
    std::string xml;
    std::vector<uint8_t> bml;
};

// kRows rows of a car table, each with two attributes and four valued children.
const Table& GetTable() {
    static Table table = [] {
        Table t;
        CQW_AbsXmlDoc* doc = CQW_XmlMng::s_oMe.OpenWrite("Data\\Table.xml", "cars");
        auto W = [](const std::string& s) { return CQW_XmlTextConv::Utf8ToWide(s.c_str()); };
        const char* fields[][2] = {{"speed", "181"}, {"grip", "0.75"}, {"mass", "1800"}, {"colour", "255, 128, 0"}};
        for (int i = 0; i < kRows; ++i) {
            CQW_AbsXmlElement* row = doc->CreateElement(u"car");
            row->SetAttribute(u"id", W(std::to_string(i)).c_str());
            row->SetAttribute(u"name", W("Ridge Runner " + std::to_string(i)).c_str());
            doc->m_poRoot->AppendChild(row);
            for (auto& f : fields) {
                CQW_AbsXmlElement* e = doc->CreateElement(W(f[0]).c_str());
                e->AppendChild(doc->CreateText(W(f[1]).c_str(), false));
                row->AppendChild(e);
            }
        }
        xmlChar* text = nullptr;
        int size = 0;
        xmlDocDumpFormatMemory(doc->GetWrappedDoc(), &text, &size, 1);
        t.xml.assign(reinterpret_cast<const char*>(text), size_t(size));
        xmlFree(text);
        doc->PrecomputeBinaryData(false, nullptr, 0);
        static_cast<CQW_XmlDoc*>(doc)->GetBinaryFileImage(t.bml);
        CQW_XmlMng::s_oMe.Close(doc);
        return t;
    }();
    return table;
}

// The XML text served to the manager's file hooks from memory (the file layer is not
// what is measured here).
struct MemoryFile {
    size_t pos = 0;
};
void* OpenText(const char*, const char*) { return new MemoryFile; }
int CloseText(void* f) {
    delete static_cast<MemoryFile*>(f);
    return 0;
}
int ReadText(void* buffer, int size, int count, void* f) {
    const std::string& xml = GetTable().xml;
    MemoryFile* m = static_cast<MemoryFile*>(f);
    size_t n = std::min(size_t(size) * size_t(count), xml.size() - m->pos);
    std::memcpy(buffer, xml.data() + m->pos, n);
    m->pos += n;
    return int(n / size_t(size));
}

void ReadWithManager() {
    xmliowrap::s_pfOpenFile = OpenText;
    xmliowrap::s_pfCloseFile = CloseText;
    xmliowrap::s_pfReadFileBuffer = ReadText;
    CQW_AbsXmlDoc* doc = CQW_XmlMng::s_oMe.OpenRead("Data\\Table.xml");
    bool ok = CQW_XmlMng::s_oMe.Read(doc, false);
    benchmark::DoNotOptimize(ok);
    CQW_XmlMng::s_oMe.Close(doc);
}

void LoadFromCache() {
    const Table& t = GetTable();
    CQW_XmlDoc* doc = static_cast<CQW_XmlDoc*>(CQW_XmlMng::s_oMe.OpenRead("Data\\Table.xml"));
    bool ok = doc->LoadBinaryDataFromMemory(t.bml.data(), uint32_t(t.bml.size()));
    benchmark::DoNotOptimize(ok);
    benchmark::DoNotOptimize(doc->m_poRoot);
    CQW_XmlMng::s_oMe.Close(doc);
}

// Every string of every record read once (which turns each record to host order on
// the way), as a loader reading the whole table would.
void ReadEveryString(CQW_AbsXmlElement* e) {
    for (; e; e = e->m_poNextSibling) {
        benchmark::DoNotOptimize(e->GetTagName(nullptr, 0));
        if (e->IsText()) benchmark::DoNotOptimize(e->GetText(nullptr, 0));
        benchmark::DoNotOptimize(e->GetAttribute(u"name", nullptr, 0));
        ReadEveryString(e->GetFirstChild());
    }
}

void LoadFromCacheAndReadAll() {
    const Table& t = GetTable();
    CQW_XmlDoc* doc = static_cast<CQW_XmlDoc*>(CQW_XmlMng::s_oMe.OpenRead("Data\\Table.xml"));
    bool ok = doc->LoadBinaryDataFromMemory(t.bml.data(), uint32_t(t.bml.size()));
    benchmark::DoNotOptimize(ok);
    ReadEveryString(doc->m_poRoot);
    CQW_XmlMng::s_oMe.Close(doc);
}

void ParseWithLibxml2() {
    const Table& t = GetTable();
    xmlDocPtr doc = xmlReadMemory(t.xml.data(), int(t.xml.size()), "Table.xml", nullptr, XML_PARSE_NOBLANKS);
    benchmark::DoNotOptimize(doc);
    xmlFreeDoc(doc);
}

void BM_LoadFromCache(benchmark::State& state) {
    for (auto _ : state) LoadFromCache();
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(GetTable().bml.size()));
}
BENCHMARK(BM_LoadFromCache)->Unit(benchmark::kMicrosecond);

// The cache's load and a first reading of every string, beside the load alone above.
void BM_LoadFromCacheAndReadAll(benchmark::State& state) {
    for (auto _ : state) LoadFromCacheAndReadAll();
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(GetTable().bml.size()));
}
BENCHMARK(BM_LoadFromCacheAndReadAll)->Unit(benchmark::kMicrosecond);

void BM_ParseWithLibxml2(benchmark::State& state) {
    for (auto _ : state) ParseWithLibxml2();
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(GetTable().xml.size()));
}
BENCHMARK(BM_ParseWithLibxml2)->Unit(benchmark::kMicrosecond);

void BM_ReadWithManager(benchmark::State& state) {
    for (auto _ : state) ReadWithManager();
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(GetTable().xml.size()));
}
BENCHMARK(BM_ReadWithManager)->Unit(benchmark::kMicrosecond);

using BenchTiming::Seconds;

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// libxml2's parse and the cache load timed in turn, many times over; the ratio of their
// medians, so that a burst of other work on the machine during one of them does not
// decide it. The medians themselves are shown beside it (in microseconds).
void BM_Speedup(benchmark::State& state) {
    GetTable();
    double ratio = 0, parseMedian = 0, loadMedian = 0;
    for (auto _ : state) {
        std::vector<double> parse, load;
        for (int i = 0; i < 31; ++i) {
            parse.push_back(Seconds(ParseWithLibxml2, 1));
            load.push_back(Seconds(LoadFromCache, 10));
        }
        parseMedian = Median(parse);
        loadMedian = Median(load);
        ratio = parseMedian / loadMedian;
    }
    state.counters["Speedup"] = ratio;
    state.counters["parse_us"] = parseMedian * 1e6;
    state.counters["load_us"] = loadMedian * 1e6;
    state.counters["records"] = double(kRows * 9 + 1);
}
BENCHMARK(BM_Speedup)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
