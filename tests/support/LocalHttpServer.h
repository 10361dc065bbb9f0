#pragma once
// A tiny HTTP server on 127.0.0.1 for the update check tests. Each path has a
// canned reply; unknown paths get a 404 page. It never listens anywhere else.
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct HttpReply {
    HttpReply() = default;
    HttpReply(int status, std::string body, std::vector<std::string> headers = {},
              bool neverAnswer = false, bool omitLength = false)
        : status(status), body(std::move(body)), headers(std::move(headers)),
          neverAnswer(neverAnswer), omitLength(omitLength) {}

    int status = 200;
    std::string body;
    std::vector<std::string> headers; // "Name: value"
    bool neverAnswer = false;         // reads the request, then stays silent
    bool omitLength = false;          // no Content-Length: the body ends with the connection
};

class LocalHttpServer {
public:
    LocalHttpServer();
    ~LocalHttpServer();

    int port() const { return port_; }
    std::string url(const std::string &path) const;

    void reply(const std::string &path, const HttpReply &reply);
    // While held, requests are read but answered only after release().
    void hold();
    void release();
    // The request heads received so far, in order.
    std::vector<std::string> requests() const;

private:
    void acceptLoop();
    void serve(int fd);
    bool readHead(int fd, std::string &head);

    int listenFd_ = -1;
    int wakeFds_[2] = {-1, -1};
    int port_ = 0;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    bool held_ = false;
    bool stopping_ = false;
    std::map<std::string, HttpReply> replies_;
    std::vector<std::string> requests_;
    std::vector<int> clients_;
    std::vector<std::thread> workers_;
    std::thread acceptor_;
};
