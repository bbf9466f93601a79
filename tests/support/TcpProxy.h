#pragma once
// A small TCP proxy on loopback for the print-server tests: it forwards
// connections to a target port and, once `cutAfter` bytes have gone from
// clients to the target, resets both sides of that connection (as a network
// that drops in the middle of an upload). Later connections pass. It runs on
// a thread of its own, waits at most 100 ms at a time and stops with its
// owner.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

class TcpProxy {
public:
    TcpProxy(int targetPort, std::int64_t cutAfter) : target_(targetPort), cutAfter_(cutAfter)
    {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        const int on = 1;
        ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        sockaddr_in a = loopback(0);
        socklen_t len = sizeof a;
        if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(listener_, 16) != 0
            || ::getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &len) != 0)
            return;
        port_ = ntohs(a.sin_port);
        thread_ = std::thread([this] { run(); });
    }
    ~TcpProxy()
    {
        stop_ = true;
        if (thread_.joinable())
            thread_.join();
        for (const Pair& p : pairs_)
            closeBoth(p, false);
        if (listener_ >= 0)
            ::close(listener_);
    }
    TcpProxy(const TcpProxy&) = delete;
    TcpProxy& operator=(const TcpProxy&) = delete;

    int port() const { return port_; }
    int cuts() const { return cuts_; }

private:
    struct Pair {
        int client, server;
        std::int64_t up = 0;  // bytes from the client so far
    };

    static sockaddr_in loopback(int port)
    {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(std::uint16_t(port));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        return a;
    }
    // A reset (RST) rather than an orderly close when `reset`.
    static void closeBoth(const Pair& p, bool reset)
    {
        for (int fd : {p.client, p.server}) {
            if (reset) {
                const linger l{1, 0};
                ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &l, sizeof l);
            }
            ::close(fd);
        }
    }
    static bool forward(int from, int to, std::int64_t* counted)
    {
        char buffer[16384];
        const ssize_t n = ::read(from, buffer, sizeof buffer);
        if (n <= 0)
            return false;
        for (ssize_t done = 0; done < n;) {
            const ssize_t w = ::write(to, buffer + done, std::size_t(n - done));
            if (w <= 0)
                return false;
            done += w;
        }
        if (counted != nullptr)
            *counted += n;
        return true;
    }

    void run()
    {
        while (!stop_) {
            std::vector<pollfd> fds{{listener_, POLLIN, 0}};
            for (const Pair& p : pairs_) {
                fds.push_back({p.client, POLLIN, 0});
                fds.push_back({p.server, POLLIN, 0});
            }
            if (::poll(fds.data(), fds.size(), 100) <= 0)
                continue;
            if (fds[0].revents & POLLIN)
                accept();
            std::vector<Pair> kept;
            for (std::size_t i = 0; i < pairs_.size(); ++i) {
                Pair p = pairs_[i];
                bool open = true;
                if (fds[1 + 2 * i].revents & (POLLIN | POLLHUP | POLLERR))
                    open = forward(p.client, p.server, &p.up);
                if (open && (fds[2 + 2 * i].revents & (POLLIN | POLLHUP | POLLERR)))
                    open = forward(p.server, p.client, nullptr);
                if (open && cuts_ == 0 && p.up >= cutAfter_) {
                    closeBoth(p, true);
                    ++cuts_;
                    continue;
                }
                if (open)
                    kept.push_back(p);
                else
                    closeBoth(p, false);
            }
            pairs_ = std::move(kept);
        }
    }
    void accept()
    {
        const int client = ::accept(listener_, nullptr, nullptr);
        if (client < 0)
            return;
        const int server = ::socket(AF_INET, SOCK_STREAM, 0);
        const sockaddr_in a = loopback(target_);
        if (server < 0 || ::connect(server, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0) {
            ::close(client);
            if (server >= 0)
                ::close(server);
            return;
        }
        pairs_.push_back({client, server});
    }

    int target_;
    std::int64_t cutAfter_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<int> cuts_{0};
    std::vector<Pair> pairs_;
    std::thread thread_;
};
