#pragma once

// A hostile HTTP server for the video server's client: on every path it
// answers in the way it was told, unasked for any account. Runs cpp-httplib
// on 127.0.0.1 with a port of its own in a thread of its own.

#include <httplib.h>

#include <QByteArray>

#include <zlib.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

class HostileHttp
{
public:
    enum Mode {
        Huge,         // an endless body of spaces, sent chunked without a length, uncompressed
        HugeAnnounced, // a body of 512 MiB announced in its Content-Length
        GzipBomb,     // a gzip body of a MiB that inflates to a GiB of spaces
        Dripping,     // one byte every 50 ms, for ever
        GzipGood,     // a short good answer, gzip-compressed
        DeflateGood,  // the same, deflate-compressed (zlib's format)
    };

    // The good answer the compressed modes carry.
    static constexpr const char* goodRanges = R"({"ranges":[{"from":1705300000,"to":1705303600}]})";

    HostileHttp()
    {
        // Built before any call: deflating a GiB takes seconds.
        gzipBomb();
        server.Get(R"(/.*)", [this](const httplib::Request&, httplib::Response& response) { answer(response); });
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
    }
    ~HostileHttp()
    {
        server.stop();
        thread.join();
    }

    int port = 0;
    std::atomic<Mode> mode{Huge};
    // Body bytes handed to the socket since the last answer began.
    std::atomic<long long> sent{0};

private:
    void answer(httplib::Response& response)
    {
        sent = 0;
        static const std::string block(1 << 16, ' ');
        switch (mode.load()) {
        case Huge:
            // Not a type the server compresses: the client accepts gzip, and a
            // compressed answer would carry a thousand counted bytes in each
            // one on the wire (the gzip bomb's case).
            response.set_chunked_content_provider("application/octet-stream", [this](size_t, httplib::DataSink& sink) {
                sent += static_cast<long long>(block.size());
                return sink.write(block.data(), block.size());
            });
            break;
        case HugeAnnounced:
            response.set_content_provider(size_t(512) << 20, "application/json",
                                          [this](size_t offset, size_t length, httplib::DataSink& sink) {
                                              (void)offset;
                                              const size_t piece = std::min(length, block.size());
                                              sent += static_cast<long long>(piece);
                                              return sink.write(block.data(), piece);
                                          });
            break;
        case GzipBomb: {
            const std::string& body = gzipBomb();
            response.set_header("Content-Encoding", "gzip");
            sent = static_cast<long long>(body.size());
            response.set_content(body, "application/json");
            break;
        }
        case GzipGood:
        case DeflateGood: {
            const bool gzip = mode.load() == GzipGood;
            response.set_header("Content-Encoding", gzip ? "gzip" : "deflate");
            response.set_content(compressed(goodRanges, gzip ? 31 : 15), "application/json");
            break;
        }
        case Dripping:
            // Not a type the server compresses: compressed, the drops would
            // stay in the compressor and nothing would drip.
            response.set_chunked_content_provider("application/octet-stream", [this](size_t, httplib::DataSink& sink) {
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                sent += 1;
                return sink.write("{", 1);
            });
            break;
        }
    }

    // Text compressed with zlib's window bits: 31 gzip, 15 deflate.
    static std::string compressed(const std::string& text, int windowBits)
    {
        std::string out(text.size() + 64, '\0');
        z_stream z{};
        deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, windowBits, 9, Z_DEFAULT_STRATEGY);
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
        z.avail_in = uInt(text.size());
        z.next_out = reinterpret_cast<Bytef*>(out.data());
        z.avail_out = uInt(out.size());
        deflate(&z, Z_FINISH);
        out.resize(out.size() - z.avail_out);
        deflateEnd(&z);
        return out;
    }

    // A GiB of spaces, gzip-compressed once.
    static const std::string& gzipBomb()
    {
        static const std::string body = [] {
            std::string out;
            z_stream z{};
            deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, 31, 9, Z_DEFAULT_STRATEGY);
            static const std::string spaces(1 << 20, ' ');
            char buffer[1 << 16];
            for (int i = 0; i < 1024; ++i) {
                z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(spaces.data()));
                z.avail_in = uInt(spaces.size());
                const int flush = i == 1023 ? Z_FINISH : Z_NO_FLUSH;
                do {
                    z.next_out = reinterpret_cast<Bytef*>(buffer);
                    z.avail_out = sizeof buffer;
                    deflate(&z, flush);
                    out.append(buffer, sizeof buffer - z.avail_out);
                } while (z.avail_out == 0);
            }
            deflateEnd(&z);
            return out;
        }();
        return body;
    }

    httplib::Server server;
    std::thread thread;
};
