# Messages of C++ classes through the whole front end.
zk_api_test(class_messages_test class_messages_test.cpp)
