/*
 * Parses the bytes of a message with GMime and copies what a test compares into a plain struct, so
 * no GMime object outlives the call. The message's own headers, subject and addresses are taken
 * first, then the type, charset and text of its top part. Input that GMime makes no message of
 * gives a ReadMessage with all fields empty.
 */
#pragma once
// A sent message as GMime's parser reads it back: a mail reader's view of the
// wire form, beside the one of Python's e-mail package in the test server.

#include <gmime/gmime.h>

#include <string>
#include <vector>

namespace mail_reader {

struct ReadMessage {
    // Repeated headers are not merged, so a name can occur more than once.
    std::vector<std::string> header_names;  // the message's, then its part's
    std::string subject;                    // decoded
    // A group is kept as the text "(group)", so it still counts as one entry.
    std::vector<std::string> from, to;      // one address per mailbox read
    std::string content_type, charset;
    std::string body;                       // decoded, line breaks as "\n"
};

inline ReadMessage read(const std::string& wire)
{
    // g_mime_init() returns nothing, hence the comma expression; the static makes it run once,
    // before the first GMime call.
    static const bool initialised = (g_mime_init(), true);
    (void)initialised;
    ReadMessage r;
    // The length is passed, so a NUL byte in the message does not end it early.
    GMimeStream* stream = g_mime_stream_mem_new_with_buffer(wire.data(), wire.size());
    GMimeParser* parser = g_mime_parser_new_with_stream(stream);
    GMimeMessage* message = g_mime_parser_construct_message(parser, nullptr);
    // Released before the null check, so both ways out free them.
    g_object_unref(parser);
    g_object_unref(stream);
    if (!message)
        return r;

    auto names_of = [&](GMimeObject* object) {
        GMimeHeaderList* list = g_mime_object_get_header_list(object);
        for (int k = 0; k < g_mime_header_list_get_count(list); ++k)
            r.header_names.push_back(g_mime_header_get_name(g_mime_header_list_get_header_at(list, k)));
    };
    auto addresses_of = [](InternetAddressList* list) {
        std::vector<std::string> out;
        // A null list gives an empty vector.
        for (int k = 0; list && k < internet_address_list_length(list); ++k) {
            InternetAddress* a = internet_address_list_get_address(list, k);
            out.push_back(INTERNET_ADDRESS_IS_MAILBOX(a)
                              ? internet_address_mailbox_get_addr(INTERNET_ADDRESS_MAILBOX(a))
                              : "(group)");
        }
        return out;
    };

    names_of(GMIME_OBJECT(message));
    if (const char* subject = g_mime_message_get_subject(message))
        r.subject = subject;
    r.from = addresses_of(g_mime_message_get_from(message));
    r.to = addresses_of(g_mime_message_get_to(message));
    GMimeObject* part = g_mime_message_get_mime_part(message);
    if (part) {
        names_of(part);
        GMimeContentType* type = g_mime_object_get_content_type(part);
        r.content_type = std::string(g_mime_content_type_get_media_type(type)) + "/"
            + g_mime_content_type_get_media_subtype(type);
        if (const char* charset = g_mime_content_type_get_parameter(type, "charset"))
            r.charset = charset;
        // A multipart message keeps its type but leaves body empty.
        if (GMIME_IS_TEXT_PART(part)) {
            if (char* text = g_mime_text_part_get_text(GMIME_TEXT_PART(part))) {
                // Drops each CR, so "a\r\nb" becomes "a\nb".
                for (const char* c = text; *c; ++c)
                    if (*c != '\r')
                        r.body += *c;
                g_free(text);
            }
        }
    }
    // Released last: the part, its type and the header strings belong to the message.
    g_object_unref(message);
    return r;
}

}  // namespace mail_reader
