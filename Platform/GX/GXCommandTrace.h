// Watching the graphics commands a program sends (GXHost::SetCommandObserver): each
// submitted command is handed to the observer by name with its arguments as text.
#pragma once
#include <atomic>
#include <charconv>
#include <cstdio>
#include <string>
#include <tuple>
#include <type_traits>

#include "Platform/GX/GXExec.h"
#include "Platform/GX/GXHost.h"

namespace GXImpl {

class GXCommandTrace {
public:
    static bool Active() { return Observer().load(std::memory_order_relaxed) != nullptr; }
    static void Set(GXHost::CommandObserver observer, void* user);

    // Formats the arguments and hands them to the observer.
    template <typename Tuple>
    static void Notify(const char* name, const Tuple& args) {
        std::string text;
        bool first = true;
        std::apply(
            [&](const auto&... v) {
                ((Append(text, first, v)), ...);
            },
            args);
        Deliver(name, text.c_str());
    }

    // Drawings (GXHost::SetDrawObserver): the primitive in progress is gathered while an
    // observer is set and handed over when it ends.
    static bool DrawActive() { return DrawObserver().load(std::memory_order_relaxed) != nullptr; }
    static void SetDraw(GXHost::DrawObserver observer, void* user);
    static void DrawBegin(u32 primitive, u32 format, u32 count);
    static void DrawBytes(const void* data, u32 size);
    static void DrawEnd();

private:
    // Read on every command and every vertex write: plain loads, not calls.
    static inline std::atomic<GXHost::CommandObserver> s_observer{nullptr};
    static inline std::atomic<GXHost::DrawObserver> s_drawObserver{nullptr};
    static std::atomic<GXHost::CommandObserver>& Observer() { return s_observer; }
    static std::atomic<GXHost::DrawObserver>& DrawObserver() { return s_drawObserver; }
    static void Deliver(const char* name, const char* text);

    static void Separate(std::string& text, bool& first) {
        if (!first) text += ", ";
        first = false;
    }
    // The shortest text that reads back as the same float.
    static void Number(std::string& text, f32 v) {
        char buf[32];
        std::to_chars_result r = std::to_chars(buf, buf + sizeof buf, v);
        text.append(buf, r.ptr);
    }
    static void Floats(std::string& text, const f32* v, int n) {
        text += '[';
        for (int i = 0; i < n; ++i) {
            if (i) text += ' ';
            Number(text, v[i]);
        }
        text += ']';
    }
    template <typename T>
    static void Append(std::string& text, bool& first, const T& v) {
        Separate(text, first);
        if constexpr (std::is_floating_point<T>::value) {
            Number(text, static_cast<f32>(v));
        } else if constexpr (std::is_integral<T>::value || std::is_enum<T>::value) {
            text += std::to_string(static_cast<long long>(v));
        } else if constexpr (std::is_pointer<T>::value) {
            char buf[32];
            std::snprintf(buf, sizeof buf, "%p", static_cast<const void*>(v));
            text += buf;
        } else if constexpr (std::is_same<T, GXColor>::value || std::is_same<T, GXColorS10>::value) {
            text += '(' + std::to_string(v.r) + ' ' + std::to_string(v.g) + ' ' + std::to_string(v.b) + ' ' +
                    std::to_string(v.a) + ')';
        } else if constexpr (std::is_same<T, MtxRows>::value) {
            Floats(text, &v.m[0][0], 12);
        } else if constexpr (std::is_same<T, Mtx33Rows>::value) {
            Floats(text, &v.m[0][0], 9);
        } else if constexpr (std::is_same<T, ProjArgs>::value) {
            Floats(text, v.p, 6);
        } else if constexpr (std::is_same<T, FilterArgs>::value) {
            text += std::to_string(v.aa) + ' ' + std::to_string(v.vf);
        } else {
            text += "{}";  // texture, palette and light objects: their contents are not shown
        }
    }
};

}  // namespace GXImpl
