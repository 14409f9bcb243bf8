// The host services a plug-in keeps after binding them by name, and the binding itself.
#pragma once

#include "plugin_abi.h"

// Services a plug-in calls after Initialize. A plug-in binds only those it uses; the others
// stay null. A service the host does not export stays null too, and calling it does nothing.
struct HostServices {
    AllocDibService allocDib;
    FreeDibService freeDib;
    GetSpriteDataService getSpriteData;
    RenderSpriteService renderSprite;
};

// fallpetal: asks the screen size first, then keeps AllocDIB, FreeDIB, GetSpriteData and
// RenderSprite, looked up in that order.
void BindPetalServices(HostServices& services, int32_t& screenWidth, int32_t& screenHeight);

// agedfilm: keeps GetSpriteData and RenderSprite, then asks the screen size.
void BindFilmServices(HostServices& services, int32_t& screenWidth, int32_t& screenHeight);

// Calls through the kept references; a missing service leaves its outputs as they were.
void CallAllocDib(const HostServices& services, DibInfo& info, const char* fileName);
void CallFreeDib(const HostServices& services, DibInfo& info);
void CallGetSpriteData(const HostServices& services, int32_t sprite, int32_t& width,
                       int32_t& height, int32_t& cells);
void CallRenderSprite(const HostServices& services, int32_t sprite, int32_t cell, int32_t x,
                      int32_t y, int32_t opacity);
