// Helpers of the engine's tests: a small items-like table, an opened Table on it, and a table held
// open in another process.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/dbase/EngineError.h"
#include "platform/dbase/Table.h"
#include "platform/dbase/TableDefinition.h"
#include "support/FixedPorts.h"
#include "support/TempDir.h"

namespace kalv::dbase::test {

// The engine error code that f raises, kOk when it raises none.
inline ErrorCode CodeOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const EngineError& e) {
        return e.Code();
    }
    return ErrorCode::kOk;
}

// CODE N(6,0), NAME C(20), CENA N(20,4), DATEIN D, IDTHIS C(16), OK L, INFO M.
inline TableDefinition ItemsDefinition() {
    return {{{"CODE", 'N', 6, 0},
             {"NAME", 'C', 20, 0},
             {"CENA", 'N', 20, 4},
             {"DATEIN", 'D', 8, 0},
             {"IDTHIS", 'C', 16, 0},
             {"OK", 'L', 1, 0},
             {"INFO", 'M', 10, 0}},
            {"CODE", "IDTHIS"}};
}

inline RegionalSettings TestSettings() {
    return kalv::test::FixedRegionalSettings();
}

// A table object on dir/name, not yet opened.
inline std::unique_ptr<Table> MakeTable(const kalv::test::TempDir& dir, const std::string& name,
                                        const std::string& tag = "") {
    auto t = std::make_unique<Table>();
    t->SetDatabaseDirectory(dir.dir());
    t->SetTableName(name);
    t->SetIndexName(tag);
    t->SetRegionalSettings(TestSettings());
    return t;
}

// Appends records with the given codes (NAME = "n" + code, IDTHIS = code padded to 6).
inline void AppendCodes(Table& t, const std::vector<int>& codes) {
    for (int c : codes) {
        t.Append();
        t.SetInteger("CODE", c);
        t.SetText("NAME", "n" + std::to_string(c));
        std::string id = std::to_string(c);
        id.insert(0, id.size() < 6 ? 6 - id.size() : 0, '0');
        t.SetText("IDTHIS", id);
        t.Post();
    }
}

// The CODE values from the current record to the end.
inline std::vector<int> CodesFromHere(Table& t) {
    std::vector<int> out;
    for (; !t.Eof(); t.Next()) {
        out.push_back(t.GetInteger("CODE"));
        if (out.size() > 100000)
            break;
    }
    return out;
}

inline std::vector<int> AllCodes(Table& t) {
    t.First();
    return CodesFromHere(t);
}

// A child process that holds dir/name open read-only: the constructor returns once the table
// is open there, Release (or the destructor) once the child has closed it and ended.
class HeldOpenElsewhere {
  public:
    HeldOpenElsewhere(const kalv::test::TempDir& dir, const std::string& name) {
        int ready[2];
        if (pipe(ready) != 0 || pipe(release_) != 0)
            throw std::runtime_error("pipe");
        child_ = fork();
        if (child_ == 0) {
            auto t = MakeTable(dir, name);
            t->SetReadOnly(true);
            t->Open();
            char c = 1;
            (void)!write(ready[1], &c, 1);
            (void)!read(release_[0], &c, 1);
            t->Close();
            _exit(0);
        }
        char c = 0;
        if (child_ < 0 || read(ready[0], &c, 1) != 1)
            throw std::runtime_error("the child did not open the table");
        close(ready[0]);
        close(ready[1]);
    }
    ~HeldOpenElsewhere() { Release(); }
    HeldOpenElsewhere(const HeldOpenElsewhere&) = delete;
    HeldOpenElsewhere& operator=(const HeldOpenElsewhere&) = delete;

    // True when the child closed the table and ended normally.
    bool Release() {
        if (child_ <= 0)
            return exited_;
        const char c = 2;
        (void)!write(release_[1], &c, 1);
        int status = 0;
        waitpid(child_, &status, 0);
        child_ = 0;
        close(release_[0]);
        close(release_[1]);
        exited_ = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        return exited_;
    }

  private:
    pid_t child_ = 0;
    int release_[2] = {-1, -1};
    bool exited_ = false;
};

}  // namespace kalv::dbase::test
