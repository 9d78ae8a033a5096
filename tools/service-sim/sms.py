"""The SMS gateway: /mdgxsend.ashx with its parameters in the URL, on a port of its own.

Each message is recorded (with the account check's outcome) and its text is echoed on
stderr, so whoever registers during a demo can read the verification code there.
"""

import hashlib
import re
import sys

import form
from http_api import Reply, SimHandler

PATH = "/mdgxsend.ashx"


def account_digest(serial, password):
    return hashlib.md5((serial + password).encode("utf-8")).hexdigest().upper()


class SmsHandler(SimHandler):
    server_name_tag = "sms"

    def endpoint_of(self, path):
        return "sms" if path == PATH else None

    def handle_endpoint(self, endpoint, method, path, query, body):
        # The station sends everything in the URL and an empty body; a body is read too.
        fields = form.parse_fields(query) + form.parse_fields(body)
        params = form.first_values(fields)
        accepted = (params.get("sn") == self.sim.sms_serial
                    and params.get("pwd", "").upper() == account_digest(self.sim.sms_serial, self.sim.sms_password))
        code = re.search(r"\d{6}", params.get("content", ""))
        record = {"params": params, "raw": form.first_raw_values(fields), "code": code.group(0) if code else None}
        message_id = self.sim.store.add_sms(query, record, accepted)
        sys.stderr.write("service-sim sms: to %s%s: %s\n" % (
            params.get("mobile", "?"), "" if accepted else " (wrong gateway account)", params.get("content", "")))
        # The gateway answers a positive message number, or a negative error number.
        return Reply(str(1000000 + message_id) if accepted else "-2", content_type="text/plain; charset=utf-8")
