/*
 * Turns a file error code and a path into one sentence, such as "cannot write a.wav: the disk is
 * full".
 */
#include "platform/midi/WriteErrorText.h"

namespace velmora::midi {

std::string WriteErrorText(const std::string& path, FileError error) {
    // This text stands for IoError and for any value that matches no case. Without a default
    // label, a compiler can warn when FileError gains a value that is not handled here.
    const char* why = "input/output error";
    switch (error) {
        case FileError::None:
            why = "no error";
            break;
        case FileError::NotFound:
            why = "the folder does not exist";
            break;
        case FileError::AccessDenied:
            why = "permission denied";
            break;
        case FileError::DiskFull:
            why = "the disk is full";
            break;
        case FileError::ReadOnly:
            why = "the file system is read-only";
            break;
        case FileError::TooManyOpen:
            why = "too many open files";
            break;
        case FileError::BadName:
            why = "the name cannot be used";
            break;
        case FileError::IsFolder:
            why = "it is a folder";
            break;
        case FileError::NotRegular:
            why = "it is not a regular file";
            break;
        case FileError::IoError:
            break;
    }
    // An empty path still has to give a readable sentence; WavWriter passes one when it holds no
    // file.
    return "cannot write " + (path.empty() ? std::string("a file without a name") : path) + ": " +
           why;
}

}  // namespace velmora::midi
