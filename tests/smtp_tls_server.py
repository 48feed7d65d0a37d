#!/usr/bin/python3
"""A local SMTP server over implicit TLS for the mail tests and benchmarks.

Listens on 127.0.0.1 at a free port and prints that port as its first line.
Every login and every accepted message is appended to the log file as one JSON
line, with the message's subject and body decoded by Python's own e-mail
package, so that the tests compare against a reader other than the sender's.
Ends by itself after --lifetime seconds.

Modes:
  normal       AUTH required, SMTPUTF8 offered
  no-auth      AUTH never offered (and not required: a client that sends
               unauthenticated gets its message delivered, and the log shows it)
  no-smtputf8  SMTPUTF8 not offered
  silent       accepts TCP connections and never answers, not even the TLS
               handshake
  mute         completes the TLS handshake and never sends the greeting
  drop-at-quit as normal, but drops the connection when QUIT comes, unanswered
"""
import argparse
import asyncio
import email
import email.policy
import json
import logging
import signal
import ssl
import sys
import warnings

from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword

parser = argparse.ArgumentParser()
parser.add_argument("--cert", required=True)
parser.add_argument("--key", required=True)
parser.add_argument("--log", required=True)
parser.add_argument("--login", default="")
parser.add_argument("--password", default="")
parser.add_argument("--mode", default="normal",
                    choices=["normal", "no-auth", "no-smtputf8", "silent", "mute", "drop-at-quit"])
parser.add_argument("--lifetime", type=float, default=60.0)
args = parser.parse_args()

# AUTH without STARTTLS is what implicit TLS needs; its warnings are noise here.
warnings.filterwarnings("ignore")
logging.getLogger("mail.log").setLevel(logging.ERROR)


def log(record):
    with open(args.log, "a", encoding="utf-8") as f:
        f.write(json.dumps(record, ensure_ascii=False) + "\n")


def authenticator(server, session, envelope, mechanism, auth_data):
    if not isinstance(auth_data, LoginPassword):
        return AuthResult(success=False, handled=False)
    login = auth_data.login.decode("utf-8", "replace")
    ok = login == args.login and auth_data.password.decode("utf-8", "replace") == args.password
    # The password itself is never logged: the tests look for it in the program's output.
    log({"event": "auth", "mechanism": mechanism, "login": login, "success": ok})
    return AuthResult(success=ok, handled=False)


class Handler:
    async def handle_EHLO(self, server, session, envelope, hostname, responses):
        session.host_name = hostname
        if args.mode == "no-auth":
            responses = [r for r in responses if not r[4:].startswith("AUTH")]
        return responses

    async def handle_DATA(self, server, session, envelope):
        raw = envelope.original_content
        message = email.message_from_bytes(raw, policy=email.policy.default)
        body = message.get_body(("plain",))
        # What the reader found wrong in the message and in each header.
        defects = [type(d).__name__ for d in message.defects]
        for name, value in message.items():
            defects += [name + ": " + type(d).__name__ for d in getattr(value, "defects", ())]
        log({
            "event": "data",
            "authenticated": bool(session.authenticated),
            "mail_from": envelope.mail_from,
            "mail_options": envelope.mail_options,
            "rcpt_tos": envelope.rcpt_tos,
            "header_names": list(message.keys()),
            "defects": defects,
            "subject": str(message["Subject"]),
            "from": str(message["From"]),
            "to": str(message["To"]),
            "content_type": message.get_content_type(),
            "charset": message.get_content_charset(),
            "transfer_encoding": message.get("Content-Transfer-Encoding", ""),
            "body": body.get_content() if body is not None else None,
            "raw": raw.decode("utf-8", "replace"),
        })
        return "250 Message accepted for delivery"


class DroppingSMTP(SMTP):
    async def smtp_QUIT(self, arg):
        log({"event": "quit-dropped"})
        self.transport.abort()


async def silent_client(reader, writer):
    await asyncio.sleep(args.lifetime)
    writer.close()


async def main():
    context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    context.load_cert_chain(args.cert, args.key)
    loop = asyncio.get_running_loop()
    if args.mode == "silent":
        server = await asyncio.start_server(silent_client, "127.0.0.1", 0)
    elif args.mode == "mute":
        server = await asyncio.start_server(silent_client, "127.0.0.1", 0, ssl=context)
    else:
        no_auth = args.mode == "no-auth"
        kind = DroppingSMTP if args.mode == "drop-at-quit" else SMTP
        server = await loop.create_server(
            lambda: kind(Handler(),
                         authenticator=None if no_auth else authenticator,
                         auth_required=not no_auth,
                         auth_require_tls=False,
                         enable_SMTPUTF8=args.mode != "no-smtputf8"),
            "127.0.0.1", 0, ssl=context)
    port = server.sockets[0].getsockname()[1]
    print(port, flush=True)
    stop = asyncio.Event()
    loop.add_signal_handler(signal.SIGTERM, stop.set)
    try:
        await asyncio.wait_for(stop.wait(), timeout=args.lifetime)
    except asyncio.TimeoutError:
        pass
    server.close()


if __name__ == "__main__":
    sys.exit(asyncio.run(main()))
