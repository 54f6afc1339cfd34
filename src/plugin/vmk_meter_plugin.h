/*
 * The meter libraries ZovIdare_VorlenZarnik.so, ZovIdare_VorlenOrvane.so and
 * ZovIdare_VorlenXevo.so, as a host program sees them.
 *
 * Each library serves one meter model. Every export runs its operation to the end on the
 * calling thread and then returns. While it runs, the library posts the progress, error and
 * completion messages below to the window handle of the last block export (GetMeterData,
 * ClearMeterData, ShutdownMeter; 0, nobody, until the first of them). A window handle H
 * receives them on the Unix datagram socket "VorlenDMS.<uid>.wnd.<H>", a pathname socket in the
 * user's endpoint folder: "$XDG_RUNTIME_DIR/VorlenDMS" when the runtime directory is a folder
 * of the user's, else "/tmp/VorlenDMS.<uid>". The folder must belong to the user with mode 0700
 * (whoever comes first creates it so) and the socket must be the user's own; the library sends
 * nothing to a folder or socket of anybody else. One 24-byte little-endian datagram per message:
 * uint32 message, uint32 zero, int64 wParam, int64 lParam; a receiver takes only datagrams of
 * that size sent by its own uid (SO_PASSCRED). Posting never waits for the host, so a host may read
 * its socket after the call has returned: the messages wait in the library meanwhile, in order.
 * When more than 10,000 wait, a progress message replaces the one of its kind waiting last;
 * error and done messages are always kept.
 *
 * What a host must do: after each block export returns, read the window until that call's
 * WM_METER_DONE has arrived (it always comes, last, also when the library failed to start)
 * before unloading the library. The kernel holds only about ten messages for a window, so the
 * rest reach it only while the host reads; at unload the library hands over for up to a second
 * what is still waiting and drops the rest. The text exports end with no message of their own:
 * a host that wants their progress and error messages reads its window while it unloads the
 * library (for example, unloading on another thread).
 *
 * Downloaded readings arrive in the shared block: after a block export the host's pointer
 * variable holds the library's view of it (layout below, four meter items), valid until the
 * library is unloaded. The host reads it and never frees or unmaps it. The pointer is NULL when
 * the block could not be mapped at the library's size (the desktop program made the smaller
 * block first), when the block is not the user's own with mode 0600 (the log says whose it is),
 * or when the library failed to start; a download then reads no meter, and every
 * block export of a library that failed to start reports done with 0 meters.
 *
 * The library reads its settings from "Dll PlugIn/<library name>.ini" beside the host's
 * executable and appends to "<per-user data folder>/VorlenDMS/<library name>.log" when that
 * folder exists. Calls come from one thread at a time. A null pointer-variable address is not
 * written (the operation still runs); a null buffer or text makes the call do nothing.
 */
#ifndef VMK_METER_PLUGIN_H
#define VMK_METER_PLUGIN_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Messages, posted as (message, wParam, lParam). */
enum {
    WM_METER_READ_PROGRESS = 0x8000 + 100, /* records received so far, records announced */
    WM_METER_ERROR = 0x8000 + 101,         /* error code, port (codes 2 and 3) or 0 */
    WM_METER_DONE = 0x8000 + 102,          /* 0 download, 1 clear, 2 shutdown; meters found */
    WM_METER_PORT_PROGRESS = 0x8000 + 103  /* port about to be tried, ports in the range */
};

/* Error codes of WM_METER_ERROR. */
enum {
    METER_ERROR_NO_IDENTIFY_REPLY = 2, /* no reply to the identify command on that port */
    METER_ERROR_REPLY_TIMEOUT = 3,     /* the reply to the command did not end in time */
    METER_ERROR_SEND_FAILED = 100,
    METER_ERROR_REPLY_FAILED = 101 /* the reply could not be handled, e.g. a bad record */
};

/* Size of the buffer that GetMeterTime and GetMeterType fill: at most 255 bytes and a NUL. */
#define METER_TEXT_BUFFER_SIZE 256
/* Longest text that SetMeterTime sends; longer texts and texts with control characters are
   refused. */
#define METER_CLOCK_TEXT_MAX 64

/* Little-endian integers, texts padded with zero bytes; no padding between fields. */
#pragma pack(push, 1)
typedef struct TMeterDataItem {
    int32_t Reserved1;
    int32_t TotalRecords;    /* records announced by the meter */
    int32_t ReceivedRecords; /* records received */
    int32_t FieldCount;      /* 4 */
    uint8_t Reserved2[8];
    char EndRecChar;   /* line end of the replies, normally CR */
    char SepRecChar;   /* record separator, normally RS (0x1E) */
    char CRCCheck[32]; /* the meter's check digits, CR, the check value computed here */
    char MeterID[32];
    char FieldNames[512]; /* "FDate,FTime,fOrdinalValue,FValueType" */
    char Records[49152];  /* "YYYY-M-D h:m:01 value type" lines, each ended by CR LF */
    uint8_t Reserved3[6];
} TMeterDataItem;

typedef struct TMeterShareData {
    uint32_t AppHandle; /* window handle of a running desktop program, else 0 */
    int32_t MeterCount; /* meters read by the last download */
    TMeterDataItem MeterItems[4];
} TMeterShareData;
#pragma pack(pop)

typedef char TMeterDataItemSizeCheck[sizeof(TMeterDataItem) == 49760 ? 1 : -1];
typedef char TMeterShareDataSizeCheck[sizeof(TMeterShareData) == 199048 ? 1 : -1];

/* Download every meter on the ports of the range into the block (up to four; a fifth is stored
   in item 0 again), clear them, or switch them off. Each writes the block's address into *block
   and makes wnd the receiver of this and later operations' messages, then posts
   WM_METER_DONE (0, 1 or 2; meters that answered) last. */
void GetMeterData(TMeterShareData **block, uint32_t wnd);
void ClearMeterData(TMeterShareData **block, uint32_t wnd);
void ShutdownMeter(TMeterShareData **block, uint32_t wnd);

/* The clock or type text of the last meter on the ports of the range that answered, cut to 255
   bytes, with a NUL; the empty text when none did. buf holds METER_TEXT_BUFFER_SIZE bytes. */
void GetMeterTime(char *buf);
void GetMeterType(char *buf);

/* Sends the model's set-clock command followed by text, in the form that the meter expects, to
   every meter on the ports of the range. */
void SetMeterTime(const char *text);

typedef void (*TMeterBlockProc)(TMeterShareData **block, uint32_t wnd);
typedef void (*TMeterTextProc)(char *buf);
typedef void (*TMeterSetTextProc)(const char *text);

#ifdef __cplusplus
}
#endif

#endif
