#include "dos/predeflate.h"

#include <fcntl.h>
#include <libdeflate.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <memory>
#include <system_error>
#include <thread>

namespace dos {
namespace {

// Node lists are a few hundred kilobytes each; anything this large is no
// node list and is streamed by libzip instead of being held in memory.
constexpr uint64_t kLargestInMemory = 64ull << 20;
// What all files held in memory at once may add up to.
constexpr uint64_t kMemoryBudget = 512ull << 20;

bool read_whole(int fd, uint64_t size, std::vector<unsigned char>& out) {
    out.resize(size);
    uint64_t done = 0;
    while (done < size) {
        ssize_t n = ::pread(fd, out.data() + done, size - done, static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<uint64_t>(n);
    }
    // A file that grew or shrank since it was measured is left to libzip.
    char extra;
    return done == size && ::pread(fd, &extra, 1, static_cast<off_t>(size)) == 0;
}

struct CompressorFreer {
    void operator()(libdeflate_compressor* c) const { libdeflate_free_compressor(c); }
};
using UniqueCompressor = std::unique_ptr<libdeflate_compressor, CompressorFreer>;

// Deflates one file whole. libdeflate takes the file in one piece, so a
// termination request is seen between files; at the size limit above that
// takes about a second at most. A file that would not shrink is stored: the
// output has room for one byte less than the input, and libdeflate says
// when the stream does not fit.
void deflate_one(libdeflate_compressor* compressor, int fd, uint64_t size, Predeflated& out) {
    std::vector<unsigned char> input;
    if (!read_whole(fd, size, input)) return;
    out.data.resize(size - 1);
    const size_t written = libdeflate_deflate_compress(compressor, input.data(), input.size(),
                                                       out.data.data(), out.data.size());
    if (written == 0) {
        out.data = {};
        out.outcome = Predeflated::Outcome::kStore;
        return;
    }
    out.data.resize(written);
    out.data.shrink_to_fit();
    out.size = size;
    out.crc = libdeflate_crc32(0, input.data(), input.size());
    out.outcome = Predeflated::Outcome::kDeflated;
}

struct SourceState {
    Predeflated file;
    uint64_t offset = 0;
    zip_error_t error;
};

zip_int64_t serve(void* state, void* data, zip_uint64_t len, zip_source_cmd_t cmd) {
    auto* s = static_cast<SourceState*>(state);
    switch (cmd) {
        case ZIP_SOURCE_OPEN:
            s->offset = 0;
            return 0;
        case ZIP_SOURCE_READ: {
            uint64_t n = std::min<uint64_t>(len, s->file.data.size() - s->offset);
            std::memcpy(data, s->file.data.data() + s->offset, n);
            s->offset += n;
            return static_cast<zip_int64_t>(n);
        }
        case ZIP_SOURCE_CLOSE:
            return 0;
        case ZIP_SOURCE_STAT: {
            auto* st = static_cast<zip_stat_t*>(data);
            zip_stat_init(st);
            st->valid = ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD | ZIP_STAT_CRC |
                        ZIP_STAT_ENCRYPTION_METHOD;
            st->size = s->file.size;
            st->comp_size = s->file.data.size();
            st->comp_method = ZIP_CM_DEFLATE;
            st->crc = s->file.crc;
            st->encryption_method = ZIP_EM_NONE;
            return sizeof(*st);
        }
        case ZIP_SOURCE_ERROR:
            return zip_error_to_data(&s->error, data, len);
        case ZIP_SOURCE_FREE:
            zip_error_fini(&s->error);
            delete s;
            return 0;
        case ZIP_SOURCE_SUPPORTS:
            return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ,
                                                  ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                                  ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
        default:
            zip_error_set(&s->error, ZIP_ER_OPNOTSUPP, 0);
            return -1;
    }
}

}  // namespace

std::vector<Predeflated> predeflate_files(const std::vector<int>& fds, int level,
                                          const std::function<bool()>& stop) {
    std::vector<Predeflated> out(fds.size());
    std::vector<uint64_t> sizes(fds.size(), 0);
    std::vector<size_t> chosen;
    uint64_t budget = kMemoryBudget;
    for (size_t i = 0; i < fds.size(); ++i) {
        struct stat st;
        if (::fstat(fds[i], &st) != 0) continue;
        sizes[i] = static_cast<uint64_t>(st.st_size);
        if (sizes[i] == 0) out[i].outcome = Predeflated::Outcome::kStore;
        if (sizes[i] == 0 || sizes[i] > kLargestInMemory || sizes[i] > budget) continue;
        budget -= sizes[i];
        chosen.push_back(i);
    }
    std::atomic<size_t> next{0};
    auto work = [&] {
        // Its tables are large; one per thread serves all its files. Without
        // one, the files this thread would have taken are left to libzip.
        const UniqueCompressor compressor(libdeflate_alloc_compressor(level));
        if (!compressor) return;
        for (size_t k; (k = next++) < chosen.size() && !stop();) {
            deflate_one(compressor.get(), fds[chosen[k]], sizes[chosen[k]], out[chosen[k]]);
        }
    };
    size_t threads =
        std::min<size_t>(std::max(1u, std::thread::hardware_concurrency()), chosen.size());
    std::vector<std::thread> pool;
    try {
        for (size_t t = 1; t < threads; ++t) pool.emplace_back(work);
    } catch (const std::system_error&) {
        // Out of threads: the ones we have, this one included, do it all.
    }
    work();
    for (std::thread& t : pool) t.join();
    return out;
}

zip_source_t* predeflated_source(zip_t* za, Predeflated&& file) {
    auto* state = new SourceState{std::move(file), 0, {}};
    zip_error_init(&state->error);
    zip_source_t* src = zip_source_function(za, serve, state);
    if (src == nullptr) {
        zip_error_fini(&state->error);
        delete state;
    }
    return src;
}

}  // namespace dos
