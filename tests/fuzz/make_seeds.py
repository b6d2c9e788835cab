#!/usr/bin/env python3
"""Writes the small seed corpus of every fuzz target into corpus/<target>/ (run from anywhere)."""
import hashlib
import base64
import json
import os
import re
import sys
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.join(HERE, '..', '..')


sys.path.insert(0, os.path.join(ROOT, 'tools', 'wordlists'))
from build_wordlist import u29  # noqa: E402  (the word lists' own AMF3 length writer)


def amf3(v):
    """Plain AMF3 without references: enough for seeds."""
    if v is None:
        return b'\x01'
    if v is False:
        return b'\x02'
    if v is True:
        return b'\x03'
    if isinstance(v, int) and -(1 << 28) <= v < (1 << 28):
        return b'\x04' + u29(v & 0x1FFFFFFF)
    if isinstance(v, (int, float)):
        return b'\x05' + struct.pack('>d', float(v))
    if isinstance(v, str):
        return b'\x06' + text(v)
    if isinstance(v, list):
        return b'\x09' + u29(len(v) << 1 | 1) + b'\x01' + b''.join(amf3(x) for x in v)
    if isinstance(v, dict):
        out = b'\x0a\x0b\x01'  # anonymous dynamic object
        for k, x in v.items():
            out += text(k) + amf3(x)
        return out + b'\x01'
    raise TypeError(v)


def text(s):
    b = s.encode('utf-8')
    return u29(len(b) << 1 | 1) + b


def put(target, name, data):
    d = os.path.join(HERE, 'corpus', target)
    os.makedirs(d, exist_ok=True)
    with open(os.path.join(d, name), 'wb') as f:
        f.write(data if isinstance(data, bytes) else data.encode('utf-8'))


def png_chunk(kind, data, claimed=None):
    length = len(data) if claimed is None else claimed
    return struct.pack('>I', length) + kind + data + struct.pack('>I', zlib.crc32(kind + data) & 0xFFFFFFFF)


def png(width, height, colour, depth, rows):
    """A PNG of the given colour type and depth whose rows (filter byte first) are given."""
    head = b'\x89PNG\r\n\x1a\n' + png_chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, depth, colour, 0, 0, 0))
    return head + png_chunk(b'IDAT', zlib.compress(b''.join(rows))) + png_chunk(b'IEND', b'')


# Small JPEGs written by libjpeg at quality 50: 16 x 16 baseline, 24 x 16 progressive, 8 x 8 grey.
JPEG_BASELINE = (
    '/9j/4AAQSkZJRgABAQAAAQABAAD/2wBDABALDA4MChAODQ4SERATGCgaGBYWGDEjJR0oOjM9PDkzODdASFxOQERXRTc4UG1R'
    'V19iZ2hnPk1xeXBkeFxlZ2P/2wBDARESEhgVGC8aGi9jQjhCY2NjY2NjY2NjY2NjY2NjY2NjY2NjY2NjY2NjY2NjY2NjY2Nj'
    'Y2NjY2NjY2NjY2NjY2P/wAARCAAQABADASIAAhEBAxEB/8QAFQABAQAAAAAAAAAAAAAAAAAABAX/xAAhEAABBAEDBQAAAAAA'
    'AAAAAAABAgMEEQASFTEhQXGB8P/EABUBAQEAAAAAAAAAAAAAAAAAAAIE/8QAGhEAAwADAQAAAAAAAAAAAAAAAQIDAAUxEf/a'
    'AAwDAQACEQMRAD8AJAj8dMuMNWUpHbnCxGtCLrxi5Ejb4Kn9IU4SEoBuio/E+sO0ufBBOtkUZl2AHc//2Q==')
JPEG_PROGRESSIVE = (
    '/9j/4AAQSkZJRgABAQAAAQABAAD/2wBDABALDA4MChAODQ4SERATGCgaGBYWGDEjJR0oOjM9PDkzODdASFxOQERXRTc4UG1R'
    'V19iZ2hnPk1xeXBkeFxlZ2P/2wBDARESEhgVGC8aGi9jQjhCY2NjY2NjY2NjY2NjY2NjY2NjY2NjY2NjY2NjY2NjY2NjY2Nj'
    'Y2NjY2NjY2NjY2NjY2P/wgARCAAQABgDASIAAhEBAxEB/8QAFgABAQEAAAAAAAAAAAAAAAAAAwQA/8QAFwEAAwEAAAAAAAAA'
    'AAAAAAAAAQIDBf/aAAwDAQACEAMQAAABG4mEJtPm0v/EABoQAQACAwEAAAAAAAAAAAAAAAIAAQMREzH/2gAIAQEAAQUCBlVM'
    'y2jUS5jyv//EABkRAAIDAQAAAAAAAAAAAAAAAAACAQMRIv/aAAgBAwEBPwFF2SbUp5P/xAAbEQABBAMAAAAAAAAAAAAAAAAA'
    'AQIDIQRBQv/aAAgBAgEBPwHKfwmyOOqP/8QAGhAAAQUBAAAAAAAAAAAAAAAAAAEQERJBMf/aAAgBAQAGPwJqJxGnSdP/xAAb'
    'EAADAAIDAAAAAAAAAAAAAAAAARExcSGBsf/aAAgBAQABPyEsSOyHZJFGbgtlbW5b0//aAAwDAQACAAMAAAAQ5+//xAAYEQEA'
    'AwEAAAAAAAAAAAAAAAABABExQf/aAAgBAwEBPxBCDYSO1rk//8QAFxEBAQEBAAAAAAAAAAAAAAAAAQARMf/aAAgBAgEBPxBc'
    'O8UJP//EAB4QAQACAQQDAAAAAAAAAAAAAAEAESExQWFxgcHw/9oACAEBAAE/ENLEvQ21jmgsNKz34uu7mfrqYBIgt0r5fEsk'
    'owuVW/uf/9k=')
JPEG_GREY = (
    '/9j/4AAQSkZJRgABAQAAAQABAAD/2wBDABALDA4MChAODQ4SERATGCgaGBYWGDEjJR0oOjM9PDkzODdASFxOQERXRTc4UG1R'
    'V19iZ2hnPk1xeXBkeFxlZ2P/wAALCAAIAAgBAREA/8QAFAABAAAAAAAAAAAAAAAAAAAABv/EABcQAQADAAAAAAAAAAAAAAAA'
    'AAQAITH/2gAIAQEAAD8ALgPlT//Z')


def picture_seeds():
    """Pictures as the game is sent them; the first byte picks the decoder's slice size."""
    slices = b'\x0c'  # 4096 pixels a step
    rgb = png(8, 8, 2, 8, [b'\x01' + bytes((x * 30 + y * 7) & 255 for x in range(24)) for y in range(8)])
    put('fuzz_picture_decoder', 'rgb', slices + rgb)
    put('fuzz_picture_decoder', 'rgba16', slices + png(4, 3, 6, 16, [b'\x00' + bytes(range(y, y + 32)) for y in range(3)]))
    put('fuzz_picture_decoder', 'palette', slices + png(5, 2, 3, 4, [b'\x00\x12\x34\x50'] * 2)[:33] +
        png_chunk(b'PLTE', bytes(range(48))) + png_chunk(b'tRNS', b'\x80\x40') +
        png_chunk(b'IDAT', zlib.compress(b'\x00\x12\x34\x50' * 2)) + png_chunk(b'IEND', b''))
    put('fuzz_picture_decoder', 'grey_background', slices + png(3, 3, 0, 8, [b'\x00abc'] * 3)[:33] +
        png_chunk(b'bKGD', b'\x00\x07') + png_chunk(b'IDAT', zlib.compress(b'\x00abc' * 3)) + png_chunk(b'IEND', b''))
    # What hangs or exhausts a decoder that trusts the file: cut after a chunk header, a chunk
    # claiming more than the file holds, and the start of a 16000 x 16000 picture of zeros.
    head = rgb[:33]
    put('fuzz_picture_decoder', 'cut_after_chunk_header', slices + head + struct.pack('>I', 100) + b'IDAT')
    put('fuzz_picture_decoder', 'overlong_chunk', slices + head + png_chunk(b'bKGD', b'\x07' * (1024 - 45), 0x10000))
    bomb = b'\x89PNG\r\n\x1a\n' + png_chunk(b'IHDR', struct.pack('>IIBBBBB', 16000, 16000, 8, 2, 0, 0, 0))
    stream = zlib.compressobj(9)
    data = stream.compress(b'\0' * (4 << 20)) + stream.flush(zlib.Z_SYNC_FLUSH)
    put('fuzz_picture_decoder', 'bomb_start', slices + bomb + png_chunk(b'IDAT', data))
    for name, b64 in (('jpeg', JPEG_BASELINE), ('jpeg_progressive', JPEG_PROGRESSIVE), ('jpeg_grey', JPEG_GREY)):
        put('fuzz_picture_decoder', name, slices + base64.b64decode(b64))


def main():
    sample = {'a': 1, 'b': [True, None, 2.5, 'x'], 'c': {'d': 'e'}, 'n': -7}
    put('fuzz_codec', 'amf3', b'\x00' + amf3(sample))
    remoting = (b'\x00\x03' + b'\x00\x00' + b'\x00\x01' + struct.pack('>H', 11) + b'/1/onResult' +
                struct.pack('>H', 4) + b'null' + b'\xff\xff\xff\xff' + b'\x11' + amf3(sample))
    put('fuzz_codec', 'remoting', b'\x01' + remoting)
    put('fuzz_codec', 'json', b'\x02' + json.dumps(sample).encode())
    put('fuzz_codec', 'zlib', b'\x03' + zlib.compress(b'hello hello hello'))

    sections = {'LOCALES': [{'id': 'en', 'keys': {'k': 'v'}}], 'CONFIG': {'ONLINE_USER_PING': 60},
                'SOUNDS': {}, 'LAYOUT': {}, 'DAILY_BONUS': {}, 'ALPHABETS': {'en': 'ABC'},
                'SELECTED_LETTERS': {}, 'ANIMATIONS': [], 'LEVELS': [{'level': 1}], 'LOCKS': [],
                'CHESTS': [], 'HELPERS': [], 'TUTORIALS': []}
    put('fuzz_gamedata', 'small', zlib.compress(amf3(sections)))

    put('fuzz_wordlist', 'lists', amf3({'WORDS': 'CAT\nDOG\nTREE\n', 'TUTORIAL_WORDS': 'CAT\n'}))

    with open(os.path.join(ROOT, 'data', 'gamedata', 'LEVELS.json'), encoding='utf-8') as f:
        levels = json.load(f)
    # Rows are lists; the layout text is the fifth field.
    layouts = [row[4] for row in levels if isinstance(row, list) and len(row) > 4 and isinstance(row[4], str)]
    picks = sorted({0, len(layouts) // 3, 2 * len(layouts) // 3, len(layouts) - 1}) if layouts else []
    for i, layout in enumerate(layouts[p] for p in picks):
        put('fuzz_layout', 'level%d' % i, layout)

    skeleton = {'name': 's', 'armatures': [
        {'name': 'a', 'bones': [{'name': 'root'}, {'name': 'arm', 'parent': 'root', 'x': 5, 'childArmature': 'b'}],
         'slots': [{'name': 'arm', 'bone': 'arm', 'texture': 'a'}],
         'animations': [{'name': 'start', 'duration': 1, 'tracks': [
             {'bone': 'arm', 'keys': [{'time': 0, 'x': 1, 'ease': 'sineInOut'}, {'time': 1, 'x': 3}]}]}]},
        {'name': 'b', 'bones': [{'name': 'body'}], 'slots': [{'name': 'body', 'bone': 'body', 'texture': 'a'}]}]}
    put('fuzz_skeleton', 'small', json.dumps(skeleton))

    put('fuzz_atlas_xml', 'atlas', b'\x00<TextureAtlas imagePath="t.png"><SubTexture name="a" x="0" y="0" '
        b'width="8" height="8" frameX="-1" frameY="0" frameWidth="10" frameHeight="8"/></TextureAtlas>')
    put('fuzz_atlas_xml', 'font', b'\x01<font><info face="F" size="20"/><common lineHeight="24" base="18"/>'
        b'<chars count="1"><char id="65" x="0" y="0" width="8" height="8" xoffset="0" yoffset="2" '
        b'xadvance="9"/></chars><kernings><kerning first="65" second="65" amount="-1"/></kernings></font>')

    put('fuzz_login_reply', 'reply', b'\x01' + json.dumps(
        {'userId': '100001', 'servicesHash': 'p', 'gameServers': ['http://127.0.0.1:1/gateway'],
         'dataRev': 46, 'assetPath': 'http://127.0.0.1:1', 'loggingEndpoint': 'http://127.0.0.1:1/log'}).encode())
    put('fuzz_login_reply', 'initgame', b'\x00' + amf3(
        {'userData': {'userId': '1', 'coins': 500, 'highScores': [10, None], 'areas': [1]},
         'lives': {'lives': 5, 'lifeSlots': 5, 'timeStamp': 1.5e12}, 'helpers': [{'name': 'hammer', 'amount': 2}],
         'friends': [], 'profile': {}}))

    put('fuzz_storage', 'tree', amf3({'activeUser': 'a', 'dataRev': 45,
                                      'users': {'a': {'locale': 'en', 'coins': 3}}}))

    devserver_seeds()

    picture_seeds()

    # The game's own data for the target that changes the decoded sections: every section, made
    # short so that a run stays quick (the first levels and tutorial steps, a share of the English
    # texts and of the layout, the entries the target reads back among them).
    gamedata = os.path.join(ROOT, 'data', 'gamedata')
    full = {}
    for name in sorted(os.listdir(gamedata)):
        if name.endswith('.json'):
            with open(os.path.join(gamedata, name), encoding='utf-8') as f:
                full[name[:-5]] = json.load(f)
    english = next(loc for loc in full['LOCALES'] if loc.get('id') == 'en')
    keys = sorted(english['keys'])
    english['keys'] = {k: english['keys'][k] for k in keys[::8] + ['button_play', 'alert_serverError_title',
                                                                    'panel_levelStart_level']}
    full['LOCALES'] = [english]
    full['LAYOUT'] = {k: v for i, (k, v) in enumerate(sorted(full['LAYOUT'].items()))
                      if i % 8 == 0 or k in ('ToolTip', 'LevelStartPanel', 'MapScreen')}
    full['LEVELS'] = full['LEVELS'][:12]
    full['TUTORIALS'] = full['TUTORIALS'][:8]
    put('fuzz_gamedata_sections', 'packaged_short', zlib.compress(amf3(full), 9))
    put('fuzz_gamedata_sections', 'small', zlib.compress(amf3(sections)))

    with open(os.path.join(ROOT, 'data', 'config.json'), 'rb') as f:
        put('fuzz_config', 'config', b'\x00' + f.read())
    put('fuzz_config', 'settings', b'\x01' + json.dumps(
        {'secretKey': '0123456789abcdef0123456789abcdef', 'facebookAppId': '123', 'runAsDevice': 'true',
         'boosterLogEndpoint': 'https://127.0.0.1:1/log', 'testToken': 'abc'}).encode())

    device = json.dumps({'activeUser': '1007'}).encode()
    account = json.dumps({'password': 'pw', 'guest': 'true', 'token': 't'}).encode()
    rest = device + account
    cut = next(k for k in range(256) if len(rest) * k // 255 == len(device))
    put('fuzz_protected_store', 'guest', bytes([cut]) + rest)

    put('fuzz_input_script', 'script', 'wait 500\ntap 10 20\ndown 1 2\nmove 3.5 4\nup 3 4\n'
        'hover 5 5\nresize 1024 768\nscreenshot out.png\nquit\n')


def devserver_seeds():
    """Connections to the dev server: form posts, gateway packets, framings it refuses."""
    with open(os.path.join(ROOT, 'tools', 'devserver', 'ServerConfig.h'), encoding='utf-8') as f:
        key = re.search(r'DEV_SECRET_KEY = "([0-9a-f]+)"', f.read()).group(1)
    guest, password = '100001', '#' * 32  # the target's own guest and its password's stand-in

    def post(path, body, kind='application/x-www-form-urlencoded', extra=''):
        if isinstance(body, str):
            body = body.encode()
        return (('POST %s HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: %s\r\nContent-Length: %d\r\n%s\r\n'
                 % (path, kind, len(body), extra)).encode() + body)

    def gateway(*messages):
        header = b'\x11' + amf3({'userId': guest, 'password': password, 'isGuest': True})
        out = b'\x00\x03' + struct.pack('>H', 1) + struct.pack('>H', 8) + b'userData' + b'\x00'
        out += struct.pack('>I', len(header)) + header + struct.pack('>H', len(messages))
        for i, (target, args) in enumerate(messages):
            body = b'\x11' + amf3(args)
            response = '/%d' % (i + 1)
            out += struct.pack('>H', len(target)) + target.encode() + struct.pack('>H', len(response))
            out += response.encode() + struct.pack('>I', len(body)) + body
        return post('/gateway', out, 'application/x-amf')

    sign = hashlib.md5(key.encode()).hexdigest()
    put('fuzz_devserver_requests', 'guest_login',
        post('/initMobiGuest', 'userId=%s&password=%s&platform=OtherOS&mac=&ver=v1.2.4&hash=%s&os=&model='
             % (guest, password, sign)))
    put('fuzz_devserver_requests', 'user_login', post('/initMobi', 'userId=1000000000001&token=t&hash=%s' %
                                                      hashlib.md5(('1000000000001t' + key).encode()).hexdigest()))
    put('fuzz_devserver_requests', 'locale_and_stats',
        post('/changeLocale', 'uid=%s&lang_code=de&isGuest=1' % guest) +
        post('/deleteApprequests', 'requestIdsJSON=%5B%221%22%5D&userId=' + guest) +
        post('/funnel/step_1/wordgame', 'userId=' + guest))
    calls = [{'service': 'UserService', 'method': 'saveUserData', 'params': [1, 900, 3]},
             {'service': 'UserService', 'method': 'removeCoins', 'params': [10]},
             {'service': 'HelpersService', 'method': 'addHelper', 'params': ['smash']},
             {'service': 'LivesService', 'method': 'removeLife', 'params': []}]
    put('fuzz_devserver_requests', 'gateway_batch',
        gateway(('InitService.initGame', [None]), ('CallsService.processCalls', [calls])))
    put('fuzz_devserver_requests', 'gateway_bonus',
        gateway(('DailyBonusService.spin', [False]), ('UserService.awardActiveTimeBonus', [None]),
                ('TestService.echo', ['x'])))
    put('fuzz_devserver_requests', 'gets_kept_alive',
        b'GET /xpromo HTTP/1.1\r\n\r\nGET /xpromoApi/ios HTTP/1.1\r\n\r\n'
        b'GET /social/picture/1000000000002.png HTTP/1.1\r\nConnection: close\r\n\r\n')
    put('fuzz_devserver_requests', 'refused_framings',
        b'POST /log HTTP/1.1\r\nContent-Length: 3\r\nExpect: 100-continue\r\n\r\nabc'
        b'POST /log HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n')


if __name__ == '__main__':
    main()
