// The binary face between the host engine and a plug-in: records, entry points, services.
// Every host and every plug-in of this project includes this one header and nothing else
// to agree on layout and calling convention.
#pragma once

#include <cstdint>

// Calling convention of every entry point and every service: the C default (cdecl), in which
// the caller cleans the stack. A plug-in may therefore read only the leading arguments that
// it needs; the host always passes them all.
#if defined(_WIN32)
#define FX_CALL __cdecl
#define FX_PLUGIN_EXPORT extern "C"                         // names come from the .def file
#define FX_SERVICE_EXPORT extern "C" __declspec(dllexport)  // a host exports from its .exe
#else
#define FX_CALL
#define FX_PLUGIN_EXPORT extern "C" __attribute__((visibility("default")))
#define FX_SERVICE_EXPORT extern "C" __attribute__((visibility("default")))
#endif

// A picture as AllocDIB fills it: 24-bit blue-green-red pixels, each row padded to a multiple
// of 4 bytes, bottom row first. The pixels belong to the host until FreeDIB.
struct DibInfo {
    int32_t width;
    int32_t height;
    uint32_t hostData;  // the host's own; plug-ins never read it
    unsigned char* pixels;
};

// The rectangle passed to Draw, in screen pixels, rows counted from the top of the screen.
struct DrawRect {
    int32_t left;
    int32_t top;
    int32_t right;   // one past the last column
    int32_t bottom;  // one past the last row
};

// Host services, looked up by these exact names in the host executable.
using GetWindowSizeService = void(FX_CALL*)(int32_t* width, int32_t* height);
using AllocDibService = void(FX_CALL*)(DibInfo* info, const char* fileName);
using FreeDibService = void(FX_CALL*)(DibInfo* info);
using GetSpriteDataService = void(FX_CALL*)(int32_t sprite, int32_t* width, int32_t* height,
                                            int32_t* cells);
using RenderSpriteService = void(FX_CALL*)(int32_t sprite, int32_t cell, int32_t x, int32_t y,
                                           int32_t opacity);

inline constexpr const char kGetWindowSizeName[] = "OvraGetWindowSize";
inline constexpr const char kAllocDibName[] = "AllocDIB";
inline constexpr const char kFreeDibName[] = "FreeDIB";
inline constexpr const char kGetSpriteDataName[] = "GetSpriteData";
inline constexpr const char kRenderSpriteName[] = "RenderSprite";

// An optional sixth service for hosts that want reproducible runs (previewers, test hosts):
// it answers the seed the plug-ins' random generators start from. The game engine does not
// export it; the plug-ins then seed from the stack position, as they always have.
using SeedService = uint32_t(FX_CALL*)();
inline constexpr const char kSeedName[] = "FxPreviewSeed";

// Entry points of a plug-in, exported under these exact, undecorated names.
using InitializeEntry = int32_t(FX_CALL*)(const char* argument);
using FinalizeEntry = int32_t(FX_CALL*)();
using TimerEntry = int32_t(FX_CALL*)();
using DrawEntry = void(FX_CALL*)(unsigned char* frameBuffer, const DrawRect* rect);
using MessageEntry = int32_t(FX_CALL*)(char* command, int32_t* result, char* text);

inline constexpr const char kInitializeName[] = "Initialize";
inline constexpr const char kFinalizeName[] = "Finalize";
inline constexpr const char kTimerName[] = "Timer";
inline constexpr const char kDrawName[] = "Draw";
inline constexpr const char kMessageName[] = "Message";

// The smallest text buffer a host hands to Message; the longest answer needs 62 bytes.
inline constexpr int kMessageTextBytes = 64;
