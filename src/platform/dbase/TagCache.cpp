/*
 * Holds the tags and mappings of closed tables in one process-wide list, shared between threads
 * under a single mutex. Keep puts an entry at the front and pushes old ones off the end; Take
 * removes it again, so a kept entry serves one open and must be kept anew afterwards. Most entries
 * are moved out under the lock and freed after it, so that other threads do not wait for their
 * memory to be released.
 */
#include "platform/dbase/TagCache.h"

#include <algorithm>
#include <iterator>
#include <list>
#include <mutex>
#include <utility>

namespace kalv::dbase {

namespace {

struct Entry {
    TagSource source;
    Tag tag;
    KeptMapping mapping;
};

struct Store {
    std::mutex mutex;
    std::list<Entry> entries;  // newest first
    std::size_t reused = 0;
    std::size_t mappings_reused = 0;
};

// Never destroyed: a table closed while the process ends (a static one) may still keep its tag.
Store& TheStore() {
    static Store* const store = new Store;
    return *store;
}

bool SameFile(const TagSource& a, const TagSource& b) {
    return a.path == b.path || (a.device == b.device && a.inode == b.inode);
}

// Moves the entry for the file of source out of the store (nothing when there is none).
std::optional<Entry> Extract(Store& store, const TagSource& source) {
    std::optional<Entry> found;
    for (auto it = store.entries.begin(); it != store.entries.end();) {
        if (SameFile(it->source, source)) {
            // Several entries can match, one by path and another by device and inode. The newest
            // is returned and the others are erased, so no stale one stays behind.
            if (!found)
                found = std::move(*it);
            it = store.entries.erase(it);
        } else {
            ++it;
        }
    }
    return found;
}

}  // namespace

void TagCache::Keep(const TagSource& source, Tag&& tag, KeptMapping&& mapping) {
    Store& store = TheStore();
    std::optional<Entry> old;  // freed outside the lock
    std::list<Entry> evicted;
    {
        const std::lock_guard<std::mutex> lock(store.mutex);
        old = Extract(store, source);
        store.entries.push_front(Entry{source, std::move(tag), std::move(mapping)});
        // Splicing relinks the node without destroying it; evicted outlives the lock, so the tag
        // is freed after the unlock.
        while (store.entries.size() > kMaxEntries)
            evicted.splice(evicted.begin(), store.entries, std::prev(store.entries.end()));
    }
}

TagCache::Kept TagCache::Take(const TagSource& source) {
    Store& store = TheStore();
    std::optional<Entry> entry;
    {
        const std::lock_guard<std::mutex> lock(store.mutex);
        entry = Extract(store, source);
    }
    Kept kept;
    if (!entry)
        return kept;
    kept.mapping = std::move(entry->mapping);
    // A file found by inode under another path fails this test, since the path is compared too:
    // its mapping is returned, its tag dropped.
    if (entry->source == source)
        kept.tag = std::move(entry->tag);
    return kept;
}

void TagCache::NoteMappingReused() {
    Store& store = TheStore();
    const std::lock_guard<std::mutex> lock(store.mutex);
    ++store.mappings_reused;
}

std::size_t TagCache::MappingsReused() {
    Store& store = TheStore();
    const std::lock_guard<std::mutex> lock(store.mutex);
    return store.mappings_reused;
}

void TagCache::NoteReused() {
    Store& store = TheStore();
    const std::lock_guard<std::mutex> lock(store.mutex);
    ++store.reused;
}

std::size_t TagCache::Reused() {
    Store& store = TheStore();
    const std::lock_guard<std::mutex> lock(store.mutex);
    return store.reused;
}

std::size_t TagCache::Size() {
    Store& store = TheStore();
    const std::lock_guard<std::mutex> lock(store.mutex);
    return store.entries.size();
}

void TagCache::Clear() {
    Store& store = TheStore();
    std::list<Entry> gone;
    // Declared after gone, so it is released first and the entries are destroyed without the lock.
    // The reuse counters are not reset.
    const std::lock_guard<std::mutex> lock(store.mutex);
    gone.swap(store.entries);
}

}  // namespace kalv::dbase
