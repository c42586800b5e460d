#!/usr/bin/env python3
"""Prints the console's events as they come, one line each, and optionally sends one command.

    api_events.py --token TOKEN [--url ws://127.0.0.1:8765/api/v1/events]
                  [--command '{"id":1,"type":"give_floor","seat":5}']

The token is the viewer or the control token shown in the console's settings (Rajapinta).
It needs Python 3 and the `websockets` package (Debian: python3-websockets).
"""

import argparse
import asyncio
import json
import sys

try:
    import websockets
except ImportError:
    sys.exit("api_events.py needs the websockets package: sudo apt-get install python3-websockets")


def describe(message):
    """One line for a message: its sequence number, type and the part that changed."""
    kind = message.get("type", "?")
    if kind == "hello":
        return f"hello: API {message.get('api')}, console {message.get('console')}"
    if kind == "result":
        outcome = "ok" if message.get("ok") else f"{message.get('error')}: {message.get('message', '')}"
        return f"result of {message.get('id')}: {outcome}"
    data = json.dumps(message.get("data", {}), ensure_ascii=False)
    return f"#{message.get('seq')} {kind}: {data}"


async def run(url, token, command):
    headers = {"Authorization": f"Bearer {token}"}
    # websockets 14 renamed the headers' argument (Debian 12 has 10.4).
    major = int(websockets.__version__.split(".")[0])
    headers_argument = "additional_headers" if major >= 14 else "extra_headers"
    async with websockets.connect(url, **{headers_argument: headers}) as socket:
        if command:
            await socket.send(command)
        last = None
        async for text in socket:
            message = json.loads(text)
            sequence = message.get("seq")
            if message.get("type") not in ("hello", "state", "result") and last is not None and sequence != last + 1:
                print(f"(missed events {last + 1}..{sequence - 1})")
            if message.get("type") != "result":
                last = sequence
            print(describe(message), flush=True)


def main():
    parser = argparse.ArgumentParser(description="Prints the conference console's API events.")
    parser.add_argument("--url", default="ws://127.0.0.1:8765/api/v1/events")
    parser.add_argument("--token", required=True, help="the viewer or control token")
    parser.add_argument("--command", help="a command message to send first (needs the control token)")
    args = parser.parse_args()
    if args.command:
        try:
            json.loads(args.command)
        except ValueError as error:
            sys.exit(f"--command is not JSON: {error}")
    try:
        asyncio.run(run(args.url, args.token, args.command))
    except KeyboardInterrupt:
        pass
    except (OSError, websockets.exceptions.WebSocketException) as error:
        status = getattr(getattr(error, "response", None), "status_code", None) or getattr(error, "status_code", None)
        if status == 401:
            sys.exit("the console refused the token (401): copy it again from the settings")
        sys.exit(f"cannot reach the console's API at {args.url}: {error}")


if __name__ == "__main__":
    main()
