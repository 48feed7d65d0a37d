/*
 * Builds the texts of the plan mail and joins them into the bytes to be sent. The body and subject
 * are put together from dictionary texts and the caller's data; the message function then writes
 * the address and subject headers itself and leaves the content headers, the encoding and the body
 * to a GMime text part. That part is written to a memory stream, whose bytes are appended after
 * the handwritten headers.
 */
#include "Main/Files/plan_message.h"

#include <gmime/gmime.h>

#include <algorithm>
#include <mutex>

#include "Main/Files/subject_header.h"

namespace {

// Dictionary keys by meal index: entry m titles dish_email[m], so the order here must match the
// order in which the lists are filled.
constexpr std::array<std::string_view, 5> meal_keys{"Śniadanie", "Śniadanie 2", "Obiad", "Podwieczorek", "Kolacja"};

// GMime must be initialised before its objects are created; call_once keeps this to a single run
// even when several threads build messages.
void init_gmime_once()
{
    static std::once_flag once;
    std::call_once(once, [] { g_mime_init(); });
}

// Owns one reference to a GObject and drops it at scope end, on early exits too. Copying is barred
// because two owners would release the same reference twice.
template <typename T>
struct GObjectRef {
    T* p;
    explicit GObjectRef(T* object) : p(object) {}
    ~GObjectRef()
    {
        if (p)
            g_object_unref(p);
    }
    GObjectRef(const GObjectRef&) = delete;
    GObjectRef& operator=(const GObjectRef&) = delete;
};

}  // namespace

std::string plan_mail_body(const dictionary::Section& section, std::string_view date,
                           const DishEmailLists& dish_email, std::vector<std::string>& shopping_product)
{
    std::string body;
    body += section["Jadłospis"];
    body += ' ';
    body += date;
    body += "\n\n\n";

    for (std::size_t m = 0; m < dish_email.size(); ++m) {
        const MealEmailList& list = dish_email[m];
        if (list.empty())
            continue;
        body += section[meal_keys[m]];
        body += "\n\n";
        // Steps through name and mass pairs. With an odd count the last name still gets its line,
        // with the mass left blank: {"Ryż", "100", "Jajko"} gives "Ryż - 100 - " and "Jajko -  -
        // ", each followed by the Gram text.
        for (std::size_t k = 0; k < list.size(); k += 2) {
            body += list[k];
            body += " - ";
            if (k + 1 < list.size())
                body += list[k + 1];
            body += " - ";
            body += section["Gram"];
            body += '\n';
        }
        body += '\n';
    }

    // unique removes only neighbouring equals, so the sort must come first. Byte order of UTF-8
    // text is also its code point order.
    std::sort(shopping_product.begin(), shopping_product.end());
    shopping_product.erase(std::unique(shopping_product.begin(), shopping_product.end()), shopping_product.end());

    body += "\n\n";
    body += section["Produkty potrzebne do jadłospisu"];
    body += ' ';
    body += date;
    body += "\n\n";
    for (std::size_t k = 0; k < shopping_product.size(); ++k) {
        if (k > 0)
            body += '\n';
        body += shopping_product[k];
    }
    body += '\n';
    return body;
}

// Walks the name byte by byte and puts one blank for each control character, however many bytes it
// takes; the extra steps of k skip the rest of its sequence. CR LF thus becomes two blanks, while
// the bytes C2 A0, a no-break space, are kept. Only the client name is filtered, not the
// dictionary texts.
std::string plan_mail_subject(const dictionary::Section& section, std::string_view client)
{
    std::string name;
    for (std::size_t k = 0; k < client.size(); ++k) {
        unsigned char c = client[k];
        if (c < 0x20 || c == 0x7f) {
            name += ' ';
        } else if (c == 0xc2 && k + 1 < client.size() && static_cast<unsigned char>(client[k + 1]) < 0xa0) {
            name += ' ';  // a C1 control
            ++k;
        } else if (client.substr(k, 3) == "\xe2\x80\xa8" || client.substr(k, 3) == "\xe2\x80\xa9") {
            name += ' ';  // line and paragraph separators
            k += 2;
        } else {
            name += static_cast<char>(c);
        }
    }
    return section["Jadłospis dla"] + " " + name + " " + section["przygotowany przez"] + " Varnolo";
}

std::string build_plan_message(const std::string& subject, const std::string& from, const std::string& to,
                               const std::string& body)
{
    // The headers of the message are written here: GMime's own would fold the
    // subject and convert the domains in ways that some readers read otherwise.
    std::string message = subject_header(subject);
    message += "From: " + from + "\r\n";
    message += "To: " + to + "\r\n";
    message += "MIME-Version: 1.0\r\n";

    init_gmime_once();
    // Set by hand: set_text would pick ISO-8859-1 for a body that fits it.
    GObjectRef<GMimeTextPart> part(g_mime_text_part_new_with_subtype("plain"));
    // The part and the wrapper each take their own reference to what they are given, so the local
    // ones may go at the end of the call. A second call replaces the content.
    auto set_content = [&](const std::string& text) {
        GObjectRef<GMimeStream> content(g_mime_stream_mem_new_with_buffer(text.data(), text.size()));
        GObjectRef<GMimeDataWrapper> wrapper(
            g_mime_data_wrapper_new_with_stream(content.p, GMIME_CONTENT_ENCODING_DEFAULT));
        g_mime_part_set_content(GMIME_PART(part.p), wrapper.p);
    };
    // Text carries CR only in CRLF pairs: a lone CR would reach the wire bare.
    std::string text;
    // Drops the CR of a CRLF pair and turns a lone CR into LF: "a\r\nb\rc" becomes "a\nb\nc".
    text.reserve(body.size());
    for (std::size_t k = 0; k < body.size(); ++k) {
        if (body[k] != '\r')
            text += body[k];
        else if (k + 1 >= body.size() || body[k + 1] != '\n')
            text += '\n';
    }
    set_content(text);
    g_mime_object_set_content_type_parameter(GMIME_OBJECT(part.p), "charset", "utf-8");
    // The choice depends on the content, so the text must be set before this call.
    const GMimeContentEncoding encoding =
        g_mime_part_get_best_content_encoding(GMIME_PART(part.p), GMIME_ENCODING_CONSTRAINT_7BIT);
    g_mime_part_set_content_encoding(GMIME_PART(part.p), encoding);
    if (encoding == GMIME_CONTENT_ENCODING_BASE64) {
        // Base64 carries text in its canonical form, with CRLF line breaks;
        // the other encodings get theirs when the message is written.
        std::string canonical;
        canonical.reserve(text.size() + text.size() / 16);
        for (char c : text) {
            // The text holds no CR by now, so adding one before each LF cannot double it.
            if (c == '\n')
                canonical += '\r';
            canonical += c;
        }
        set_content(canonical);
    }

    GMimeFormatOptions* options = g_mime_format_options_new();
    // Makes GMime end its lines with CRLF, like the headers written by hand above.
    g_mime_format_options_set_newline_format(options, GMIME_NEWLINE_FORMAT_DOS);
    GObjectRef<GMimeStream> out(g_mime_stream_mem_new());
    g_mime_object_write_to_stream(GMIME_OBJECT(part.p), options, out.p);
    g_mime_format_options_free(options);

    // The array belongs to the stream, so its bytes are copied while out is still alive; the
    // explicit length is needed because the array is not a terminated string.
    GByteArray* bytes = g_mime_stream_mem_get_byte_array(GMIME_STREAM_MEM(out.p));
    message.append(reinterpret_cast<const char*>(bytes->data), bytes->len);
    return message;
}
