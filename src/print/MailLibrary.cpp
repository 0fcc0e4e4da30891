#include "print/MailLibrary.h"

#include "print/SmtpMail.h"

#include <QLibrary>
#include <algorithm>
#include <memory>
#include <mutex>
#include <sys/socket.h>
#include <type_traits>
#include <unistd.h>
#include <vector>

namespace printing {

bool MailLibrary::complete() const
{
    return globalInit && easyInit && setopt && cleanup && strerror && getinfo && slistAppend && slistFree && mimeInit &&
           mimeFree && mimeAddPart && mimeFileData && mimeData && mimeEncoder && mimeType && mimeHeaders &&
           mimeFilename && multiInit && multiCleanup && multiAdd && multiRemove && multiPerform && multiPoll &&
           multiWakeup && multiInfoRead;
}

const MailLibrary* mailLibrary()
{
    static const MailLibrary* const loaded = []() -> const MailLibrary* {
        static QLibrary library(QStringLiteral("curl"), 4);
        if (!library.load())
            return nullptr;
        static MailLibrary api;
        const auto resolve = [](auto& function, const char* name) {
            function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(library.resolve(name));
        };
        resolve(api.globalInit, "curl_global_init");
        resolve(api.easyInit, "curl_easy_init");
        resolve(api.setopt, "curl_easy_setopt");
        resolve(api.cleanup, "curl_easy_cleanup");
        resolve(api.strerror, "curl_easy_strerror");
        resolve(api.getinfo, "curl_easy_getinfo");
        resolve(api.slistAppend, "curl_slist_append");
        resolve(api.slistFree, "curl_slist_free_all");
        resolve(api.mimeInit, "curl_mime_init");
        resolve(api.mimeFree, "curl_mime_free");
        resolve(api.mimeAddPart, "curl_mime_addpart");
        resolve(api.mimeFileData, "curl_mime_filedata");
        resolve(api.mimeData, "curl_mime_data");
        resolve(api.mimeEncoder, "curl_mime_encoder");
        resolve(api.mimeType, "curl_mime_type");
        resolve(api.mimeHeaders, "curl_mime_headers");
        resolve(api.mimeFilename, "curl_mime_filename");
        resolve(api.multiInit, "curl_multi_init");
        resolve(api.multiCleanup, "curl_multi_cleanup");
        resolve(api.multiAdd, "curl_multi_add_handle");
        resolve(api.multiRemove, "curl_multi_remove_handle");
        resolve(api.multiPerform, "curl_multi_perform");
        resolve(api.multiPoll, "curl_multi_poll");
        resolve(api.multiWakeup, "curl_multi_wakeup");
        resolve(api.multiInfoRead, "curl_multi_info_read");
        if (!api.complete() || api.globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK)
            return nullptr;
        return &api;
    }();
    return loaded;
}

// The library's easy and multi handles are one type of pointer: each needs a deleter of its own.
struct MailMultiDeleter
{
    const MailLibrary* api;
    void operator()(CURLM* multi) const { api->multiCleanup(multi); }
};

namespace {

// The sockets a transfer has open, kept through the library's socket callbacks on the transfer's thread and shut
// from the thread that cancels: the library waits for the server's answer to a whole mail inside one call.
struct MailSockets
{
    std::mutex mutex;
    std::vector<curl_socket_t> open;

    void shutAll()
    {
        const std::lock_guard lock(mutex);
        for (const curl_socket_t socket : open)
            ::shutdown(socket, SHUT_RDWR);
    }
};

int keepMailSocket(void* sockets, curl_socket_t socket, curlsocktype)
{
    auto* kept = static_cast<MailSockets*>(sockets);
    const std::lock_guard lock(kept->mutex);
    kept->open.push_back(socket);
    return CURL_SOCKOPT_OK;
}

int closeMailSocket(void* sockets, curl_socket_t socket)
{
    // Closed while held, so a cancel never shuts a number the system has given to another file since.
    auto* kept = static_cast<MailSockets*>(sockets);
    const std::lock_guard lock(kept->mutex);
    std::erase(kept->open, socket);
    return ::close(socket);
}

} // namespace

CURLcode runTransfer(const MailLibrary& api, CURL* handle, MailCancel* cancel)
{
    MailSockets sockets;
    api.setopt(handle, CURLOPT_SOCKOPTFUNCTION, &keepMailSocket);
    api.setopt(handle, CURLOPT_SOCKOPTDATA, &sockets);
    api.setopt(handle, CURLOPT_CLOSESOCKETFUNCTION, &closeMailSocket);
    api.setopt(handle, CURLOPT_CLOSESOCKETDATA, &sockets);
    CURLcode result = CURLE_ABORTED_BY_CALLBACK;
    {
        const std::unique_ptr<CURLM, MailMultiDeleter> multi(api.multiInit(), MailMultiDeleter{&api});
        if (!multi || api.multiAdd(multi.get(), handle) != CURLM_OK)
            return CURLE_OUT_OF_MEMORY;
        CURLM* const waiting = multi.get();
        if (cancel) {
            cancel->setWaker([&api, waiting, &sockets] {
                sockets.shutAll();
                api.multiWakeup(waiting);
            });
        }
        // A transfer taken out of the library half way ends a mail as if it were whole and waits for the server's
        // answer. So a cancel shuts the connection instead, and the library ends the transfer in failure at once:
        // the server never sees the mail's end, and nothing more is waited for.
        bool shut = false;
        int passesAfterCancel = 0;
        for (;;) {
            // Every pass after a cancel: a socket made since (the server's name was still being looked up) is shut
            // as soon as it is there.
            if (cancel && cancel->cancelled()) {
                shut = true;
                sockets.shutAll();
            }
            if (shut && ++passesAfterCancel > 100)
                break;
            int running = 0;
            if (api.multiPerform(waiting, &running) != CURLM_OK) {
                result = CURLE_FAILED_INIT;
                break;
            }
            if (running == 0) {
                int left = 0;
                while (const CURLMsg* message = api.multiInfoRead(waiting, &left)) {
                    if (message->msg == CURLMSG_DONE && message->easy_handle == handle)
                        result = message->data.result;
                }
                break;
            }
            // Woken by a cancel; the limit only bounds how long a missed wake-up could go unseen.
            if (api.multiPoll(waiting, nullptr, 0, 1000, nullptr) != CURLM_OK) {
                result = CURLE_FAILED_INIT;
                break;
            }
        }
        // A mail the server took before the cancel reached the connection was sent, and is told so.
        if (shut && result != CURLE_OK)
            result = CURLE_ABORTED_BY_CALLBACK;
        // Once the waker is cleared no cancel reaches the multi handle that goes now.
        if (cancel)
            cancel->setWaker({});
        api.multiRemove(waiting, handle);
    } // the multi handle closes its connections here, through the callbacks
    api.setopt(handle, CURLOPT_SOCKOPTFUNCTION, nullptr);
    api.setopt(handle, CURLOPT_CLOSESOCKETFUNCTION, nullptr);
    return result;
}

} // namespace printing
