#!/usr/bin/python3
"""A loopback SMTP server for the mail tests: it keeps what it receives.

Usage: smtp_sink.py FOLDER
Listens on a free port of 127.0.0.1 and prints "PORT <n>" once it accepts connections. Each
message accepted becomes FOLDER/message-<n>.json (envelope sender, recipients, the login used,
the raw data in base64 and the subject and body as a mail reader decodes them). When the
environment holds SMTP_SINK_AUTH=login:password, the server demands that login (AUTH without
TLS, for loopback only) and records each AUTH attempt as FOLDER/auth-<n>.json.
The server stops when its standard input is closed.
"""

import asyncio
import base64
import email
import email.policy
import itertools
import json
import logging
import os
import sys
import warnings

from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword

FOLDER = sys.argv[1]
# AUTH without TLS is what these tests want; keep the server quiet about it.
warnings.simplefilter("ignore")
logging.getLogger("mail.log").setLevel(logging.ERROR)
COUNTER = itertools.count(1)


def store(kind, record):
    name = os.path.join(FOLDER, "%s-%03d.json" % (kind, next(COUNTER)))
    with open(name + ".part", "w", encoding="utf-8") as f:
        json.dump(record, f, ensure_ascii=False)
    os.rename(name + ".part", name)


class Keeper:
    async def handle_DATA(self, server, session, envelope):
        raw = envelope.original_content
        msg = email.message_from_bytes(raw, policy=email.policy.default)
        defects = [repr(d) for d in msg.defects]
        for key in msg.keys():
            defects += [repr(d) for d in getattr(msg[key], "defects", ())]
        login = session.auth_data
        store("message", {
            "mail_from": envelope.mail_from,
            "rcpt_tos": envelope.rcpt_tos,
            "login": login.decode("utf-8") if isinstance(login, bytes) else login,
            "raw": base64.b64encode(raw).decode("ascii"),
            "subject": str(msg["subject"]),
            "to": str(msg["to"]),
            "from": str(msg["from"]),
            "date": str(msg["date"]) if msg["date"] is not None else None,
            "message_id": msg["message-id"],
            "content_type": msg.get_content_type(),
            "charset": msg.get_content_charset(),
            "body": msg.get_content(),
            "defects": defects,
        })
        return "250 OK"


def make_authenticator(login, password):
    def authenticate(server, session, envelope, mechanism, auth_data):
        if not isinstance(auth_data, LoginPassword):
            return AuthResult(success=False, handled=False)
        ok = auth_data.login == login and auth_data.password == password
        store("auth", {"mechanism": mechanism,
                       "login": auth_data.login.decode("utf-8", "replace"),
                       "accepted": ok})
        return AuthResult(success=ok, handled=False, auth_data=auth_data.login if ok else None)
    return authenticate


async def main():
    options = {"hostname": "sink.localhost"}
    auth = os.environ.get("SMTP_SINK_AUTH")
    if auth:
        login, _, password = auth.partition(":")
        options.update(authenticator=make_authenticator(login.encode(), password.encode()),
                       auth_required=True, auth_require_tls=False)
    loop = asyncio.get_running_loop()
    server = await loop.create_server(lambda: SMTP(Keeper(), **options),
                                      host="127.0.0.1", port=0)
    print("PORT %d" % server.sockets[0].getsockname()[1], flush=True)
    await loop.run_in_executor(None, sys.stdin.read)
    server.close()


asyncio.run(main())
