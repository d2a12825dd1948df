// A file system that hands every call to another one and notes, for each open, the name,
// the mode, the system listener's mask and the game file layer's lookup order at that
// moment. Later calls on a file go to the file system that opened it, not through here.
#pragma once
#include <string>
#include <vector>

#include "Core/FileApi.h"
#include "Core/IFileSystem.h"
#include "Core/TSingleton.h"
#include "Engine/System/CWIISystemListener.h"
#include "IOLib/CEnFile.h"

namespace SaveGameTest {

// Installs itself as the global file system for as long as it lives. Nested observers must be
// destroyed in reverse order, or an outdated pointer would be put back.
class ObservingFileSystem : public NOX::IFileSystem {
public:
    // State is copied at the moment of the open, so later changes to the mask or the lookup order
    // do not alter an entry.
    struct Open {
        std::string name;
        int mode;
        u32 listenerMask;
        CEnFile::EAccessPriority priority;
    };

    // The wrapped system must not be null and must outlive this object, as calls are passed on
    // without a check. It need not be the one installed before, hence the two pointers.
    explicit ObservingFileSystem(NOX::IFileSystem* inner) : m_inner(inner), m_previous(NOX::g_pFileSystem) {
        NOX::g_pFileSystem = this;
    }
    ~ObservingFileSystem() override { NOX::g_pFileSystem = m_previous; }

    // In order of the calls, including opens that fail. Nothing here clears it, so it covers the
    // object's whole life.
    std::vector<Open> opens;

    // The opens with the save writer's write mode.
    std::vector<Open> SaveWrites() const {
        // Returns copies, so the result stays valid when further opens make the list grow.
        std::vector<Open> writes;
        for (const Open& o : opens) {
            if (o.mode == NOX::GFILEOPENMODE_WRITE_SAVE) writes.push_back(o);
        }
        return writes;
    }

    int Initialize() override { return m_inner->Initialize(); }
    int Destroy() override { return m_inner->Destroy(); }
    int Update() override { return m_inner->Update(); }
    NOX::GFile* fopen(const char* name, NOX::eGFILEOPENMODE mode) override {
        // Noted before the call is passed on, so the entry shows the state the caller had set,
        // even if the open fails. A null name is stored as empty text because std::string cannot
        // be built from null; the inner system still receives the null. The listener's instance
        // must exist, since it is used unchecked.
        opens.push_back({name ? name : "", mode, NOX::TSingleton<NOX::CWIISystemListener>::GetInstance()->GetEnabled(),
                         CEnFile::GetAccessPriority()});
        return m_inner->fopen(name, mode);
    }
    int fclose(NOX::GFile* f) override { return m_inner->fclose(f); }
    int fseek(NOX::GFile* f, s64 offset, int origin) override { return m_inner->fseek(f, offset, origin); }
    u32 fread(void* b, u32 size, u32 count, NOX::GFile* f) override { return m_inner->fread(b, size, count, f); }
    u32 fwrite(const void* b, u32 size, u32 count, NOX::GFile* f) override {
        return m_inner->fwrite(b, size, count, f);
    }
    int fgetpos(NOX::GFile* f, u32* position) override { return m_inner->fgetpos(f, position); }
    int _feof(NOX::GFile* f) override { return m_inner->_feof(f); }
    u64 fsize(NOX::GFile* f) override { return m_inner->fsize(f); }
    char* fgets(char* b, u32 size, NOX::GFile* f) override { return m_inner->fgets(b, size, f); }
    int fputs(const char* text, NOX::GFile* f) override { return m_inner->fputs(text, f); }
    int ftrunc(NOX::GFile* f, s64 length) override { return m_inner->ftrunc(f, length); }
    int fflush(NOX::GFile* f) override { return m_inner->fflush(f); }
    // Asynchronous opens are passed on without an entry, so a test cannot conclude from an empty
    // list that none took place.
    NOX::GFileA* fopenA(const char* name, NOX::eGFILEOPENMODE mode, NOX::GFileACallback cb, void* user) override {
        return m_inner->fopenA(name, mode, cb, user);
    }
    int fcloseA(NOX::GFileA* f) override { return m_inner->fcloseA(f); }
    int fseekA(NOX::GFileA* f, s64 offset, int origin) override { return m_inner->fseekA(f, offset, origin); }
    int freadA(void* b, u32 size, u32 count, NOX::GFileA* f) override { return m_inner->freadA(b, size, count, f); }
    int fwriteA(const void* b, u32 size, u32 count, NOX::GFileA* f) override {
        return m_inner->fwriteA(b, size, count, f);
    }
    int fgetposA(NOX::GFileA* f, u32* position) override { return m_inner->fgetposA(f, position); }
    int _feofA(NOX::GFileA* f) override { return m_inner->_feofA(f); }
    u64 fsizeA(NOX::GFileA* f) override { return m_inner->fsizeA(f); }
    int fstatusA(NOX::GFileA* f) override { return m_inner->fstatusA(f); }
    int fsyncA(NOX::GFileA* f, bool wait) override { return m_inner->fsyncA(f, wait); }

private:
    // Neither pointer is owned: the destructor reinstalls the previous system and deletes nothing.
    NOX::IFileSystem* m_inner;
    NOX::IFileSystem* m_previous;
};

}  // namespace SaveGameTest
