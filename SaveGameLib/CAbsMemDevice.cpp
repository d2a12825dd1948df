/*
 * Gives a memory device's fallback answers: connected, not a memory card, every operation refused,
 * and the asynchronous removal check passed on to the virtual WasRemoved.
 */
#include "SaveGameLib/CAbsMemDevice.h"

CAbsMemDevice::CAbsMemDevice() : m_iSaveGames(0), m_bHWok(false) {}
CAbsMemDevice::~CAbsMemDevice() {}

bool CAbsMemDevice::IsMemoryCard() { return false; }
bool CAbsMemDevice::IsConnected() { return true; }
bool CAbsMemDevice::WasRemovedAsync() { return WasRemoved(); }
bool CAbsMemDevice::Connect() { return false; }
bool CAbsMemDevice::Disconnect() { return false; }
bool CAbsMemDevice::SetChannel(u32, u32) { return false; }
bool CAbsMemDevice::IsHWok() { return m_bHWok; }
