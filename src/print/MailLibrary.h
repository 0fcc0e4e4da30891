#pragma once

#include <curl/curl.h>

namespace printing {

class MailCancel;

// The mail library's functions, opened at the first mail rather than linked: it and the TLS and directory
// libraries it draws in cost tens of milliseconds at every start of the program, and most starts send no mail.
struct MailLibrary
{
    decltype(&curl_global_init) globalInit = nullptr;
    decltype(&curl_easy_init) easyInit = nullptr;
    decltype(&curl_easy_setopt) setopt = nullptr;
    decltype(&curl_easy_cleanup) cleanup = nullptr;
    decltype(&curl_easy_strerror) strerror = nullptr;
    decltype(&curl_easy_getinfo) getinfo = nullptr;
    decltype(&curl_slist_append) slistAppend = nullptr;
    decltype(&curl_slist_free_all) slistFree = nullptr;
    decltype(&curl_mime_init) mimeInit = nullptr;
    decltype(&curl_mime_free) mimeFree = nullptr;
    decltype(&curl_mime_addpart) mimeAddPart = nullptr;
    decltype(&curl_mime_filedata) mimeFileData = nullptr;
    decltype(&curl_mime_data) mimeData = nullptr;
    decltype(&curl_mime_encoder) mimeEncoder = nullptr;
    decltype(&curl_mime_type) mimeType = nullptr;
    decltype(&curl_mime_headers) mimeHeaders = nullptr;
    decltype(&curl_mime_filename) mimeFilename = nullptr;
    decltype(&curl_multi_init) multiInit = nullptr;
    decltype(&curl_multi_cleanup) multiCleanup = nullptr;
    decltype(&curl_multi_add_handle) multiAdd = nullptr;
    decltype(&curl_multi_remove_handle) multiRemove = nullptr;
    decltype(&curl_multi_perform) multiPerform = nullptr;
    decltype(&curl_multi_poll) multiPoll = nullptr;
    decltype(&curl_multi_wakeup) multiWakeup = nullptr;
    decltype(&curl_multi_info_read) multiInfoRead = nullptr;

    [[nodiscard]] bool complete() const;
};

// Null when the library is missing or lacks a function; it is opened and initialised once per process.
[[nodiscard]] const MailLibrary* mailLibrary();

struct MailLibraryDeleter
{
    const MailLibrary* api;
    void operator()(CURL* handle) const { api->cleanup(handle); }
    void operator()(curl_mime* mime) const { api->mimeFree(mime); }
    void operator()(curl_slist* list) const { api->slistFree(list); }
};

// Runs one transfer of the handle to its end, or until `cancel` (may be null) is cancelled, which ends it at
// once: CURLE_ABORTED_BY_CALLBACK.
[[nodiscard]] CURLcode runTransfer(const MailLibrary& api, CURL* handle, MailCancel* cancel);

} // namespace printing
