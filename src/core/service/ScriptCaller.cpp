/*
 * Sends form values to a web address through the shared HTTP client and ends in one of two
 * optional callbacks, one given the reply text and the other given nothing.
 */
#include "core/service/ScriptCaller.h"

#include "core/service/LogUtil.h"
#include "platform/net/FormEncoder.h"
#include "platform/net/HttpClient.h"

namespace core {


void ScriptCaller::call(const std::string& url, Completion completion, Failure failure,
                        const platform::Value& values, const std::string& format, const std::string& method)
{
    (void)format; // every reply is handed over as its text
    platform::HttpRequest req;
    req.url = url;
    req.method = method;
    req.connectTimeoutMs = CONNECT_TIMEOUT_MS;
    req.totalTimeoutMs = TIMEOUT_MS;
    req.maxReplyBytes = MAX_REPLY_BYTES;
    std::string form = platform::FormEncoder::encode(values);
    if (method == "POST") {
        req.body = std::move(form);
        req.contentType = "application/x-www-form-urlencoded";
    } else if (!form.empty()) {
        // Methods other than POST carry the values in the query string: an address without a '?'
        // gets "?a=1" appended, one that has a '?' gets "&a=1".
        req.url += (url.find('?') == std::string::npos ? "?" : "&") + form;
    }
    std::string startError;
    auto id = platform::HttpClient::shared().start(
        std::move(req),
        [completion, failure](const platform::HttpResponse& res) {
            if (res.ok()) {
                if (completion)
                    completion(res.body);
                return;
            }
            LogUtil::debugLine("Unable to load URL");
            if (failure)
                failure();
        },
        &startError);
    // An id of 0 means the request never started, so the reply callback cannot report it and the
    // failure is raised here.
    if (id == 0) {
        LogUtil::debugLine("Unable to load URL");
        if (failure)
            failure();
    }
}

} // namespace core
