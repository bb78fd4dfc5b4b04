// A frame's save given back to the live frame round after round, as each
// journal of a played board is on a game's load: a board of 36 child frames
// with one child more, that one without an id against the same with an id,
// both on the same work in one run. Rounds 1 to 16, each from a fresh frame
// (save, then load that save onto the frame, once a round), best of three.
// A child without an id must be reloaded at its place, not added again: its
// time stays with the named one's, growing with the rounds, not doubling.
// Ends with one summary line.

#include "GUI/Frame.h"

#include <tinyxml.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

namespace {

constexpr int kBest = 3;
constexpr int kMostRounds = 16;
constexpr int kTiles = 36;

// A 6 by 6 board of named tiles and one child more, `extraId` its id or none.
std::string boardXml(const char* extraId)
{
    std::string xml = "<frame><id>board</id><position>200 150</position><size>240 240</size><children>";
    for (int i = 0; i < kTiles; ++i)
        xml += "<frame><id>tile" + std::to_string(i) + "</id><position>" + std::to_string(20 + (i % 6) * 40) + " " +
               std::to_string(20 + (i / 6) * 40) + "</position><size>40 40</size></frame>";
    xml += "<frame>";
    if (extraId != nullptr)
        xml += std::string("<id>") + extraId + "</id>";
    xml += "<position>10 10</position><size>4 4</size></frame></children></frame>";
    return xml;
}

// The milliseconds `rounds` saves given back take, and the children left.
double reload(TiXmlElement* board, int rounds, std::size_t* children)
{
    auto frame = std::make_unique<qor::gui::Frame>();
    frame->load(board);
    const auto start = std::chrono::steady_clock::now();
    for (int round = 0; round < rounds; ++round) {
        TiXmlElement saved("graphic-object");
        frame->save(&saved);
        frame->load(&saved);
    }
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    *children = frame->getObjects().size();
    return ms;
}

} // namespace

int main()
{
    qor::gui::Frame::registerSceneObjectType();
    TiXmlDocument unnamed;
    unnamed.Parse(boardXml(nullptr).c_str());
    TiXmlDocument named;
    named.Parse(boardXml("extra").c_str());
    std::string line = "frame-reload:";
    for (int rounds = 1; rounds <= kMostRounds; ++rounds) {
        double unnamedMs = 1e30;
        double namedMs = 1e30;
        std::size_t unnamedChildren = 0;
        std::size_t namedChildren = 0;
        for (int best = 0; best < kBest; ++best) {
            unnamedMs = std::min(unnamedMs, reload(unnamed.RootElement(), rounds, &unnamedChildren));
            namedMs = std::min(namedMs, reload(named.RootElement(), rounds, &namedChildren));
        }
        std::printf("rounds=%d without_id_ms=%.3f children=%zu with_id_ms=%.3f children=%zu\n", rounds, unnamedMs,
                    unnamedChildren, namedMs, namedChildren);
        char figures[96];
        std::snprintf(figures, sizeof figures, " %d=%.3f/%.3f", rounds, unnamedMs, namedMs);
        line += figures;
    }
    std::printf("%s (rounds=without-id-ms/with-id-ms)\n", line.c_str());
    return 0;
}
